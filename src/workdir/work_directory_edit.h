#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "container/img_entry.h"
#include "entry_replacement.h"
#include "platform/directory_listing.h"
#include "platform/path_lock.h"
#include "platform/replacing_file_batch.h"

namespace workdir {

// A folder held for writing into it (an unpack's, an edit's): locked
// exclusively, and what killed runs left in it swept away, which only a
// writer may do.
platform::PathLock HoldForWriting(const std::filesystem::path& directory);

// A work directory held (shared to read, exclusive to change), listed once
// it is held, and its picture table. A folder that is none is refused
// before it is locked (MissingFilesError).
struct HeldWorkDirectory {
    platform::PathLock lock;
    platform::DirectoryListing listing;
    std::vector<container::TImgEntry> table;
};
HeldWorkDirectory HoldWorkDirectory(const std::filesystem::path& directory, platform::PathLock::Mode mode);

// The one way pictures of an unpacked work directory are changed (replace,
// import, the window's "<<<" and undo, apply): the directory is held
// exclusively for the edit's life, what killed runs left in it is swept,
// it is listed and its picture table read. New Img<N>.c10 files are staged
// beside their targets and all moved into place by Commit(), after one
// flush to the disk; an edit destroyed without Commit() changes nothing.
// Stage() may be called from several threads.
class WorkDirectoryEdit {
public:
    // Refuses a folder that is no work directory (MissingFilesError) and
    // waits for, or refuses, another program that holds it.
    explicit WorkDirectoryEdit(const std::filesystem::path& directory);

    const HeldWorkDirectory& held() const { return held_; }
    const platform::DirectoryListing& listing() const { return held_.listing; }
    const std::vector<container::TImgEntry>& table() const { return held_.table; }

    // Entry `index`'s Img<N>.c10 as it is now (ReadEntryPicture).
    EntryPicture Picture(std::uint64_t index) const;

    // `picture` made into entry `index`'s picture by the replacement rules
    // (PrepareEntryReplacement) and staged unless it changes nothing.
    // Its `before` holds the file's bytes now, for an undo.
    EntryReplacement Put(std::uint64_t index, ReplacementPicture picture, const ReplaceOptions& options);
    // Stages a replacement prepared elsewhere (apply prepares a pack's C10
    // files with PrepareC10Replacement, as its dry run does); one that is
    // unchanged is left out.
    void Stage(const EntryReplacement& replacement);

    // Stages `bytes` as entry `index`'s Img<N>.c10, as they are (an undo
    // puts back what a replacement's `before` held). Returns the bytes the
    // file holds now.
    std::vector<std::uint8_t> Replace(std::uint64_t index, std::span<const std::uint8_t> bytes);

    // Moves every staged file into place.
    void Commit();

private:
    HeldWorkDirectory held_;
    platform::ReplacingFileBatch batch_;
};

}  // namespace workdir
