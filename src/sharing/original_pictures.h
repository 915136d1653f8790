#pragma once

#include <cstdint>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "platform/directory_listing.h"
#include "workdir/work_directory_contents.h"

namespace sharing {

// The picture files of a firmware's entries, each read when asked: memory
// stays that of one file whatever the number of entries.
class EntryPictureFiles {
public:
    virtual ~EntryPictureFiles() = default;
    virtual std::size_t size() const = 0;
    // Entry `index`'s whole Img<N>.c10 (C10 bytes, then the trailer) into
    // `out`, reusing its memory; false, `out` empty, when the entry holds no
    // C10 picture. Two threads may read at once.
    virtual bool Read(std::size_t index, std::vector<std::uint8_t>& out) const = 0;
};

// The pictures of the firmware a pack is made from; for a firmware file
// also its size and CRC32, the CRC worked out on a thread of its own while
// the pictures are read (the pack takes it last).
struct OriginalPictures {
    std::unique_ptr<const EntryPictureFiles> files;
    std::optional<std::uint64_t> sourceSize;
    std::future<std::uint32_t> sourceCrc;  // not valid for a work directory; ends before `files`
    std::optional<std::uint32_t> TakeSourceCrc() {
        return sourceCrc.valid() ? std::optional(sourceCrc.get()) : std::nullopt;
    }
};

// Whether `original` (a firmware file, or a work directory unpacked from
// one) is the firmware the work directory `folder` was unpacked from: the
// same header, its size field aside, and a picture table at the folder's
// table offset of as many entries, each of the same width and height.
bool IsFirmwareOf(const std::filesystem::path& original, const workdir::WorkDirectoryContents& folder);

// The pictures of `original`, a firmware file read at `folder`'s table
// offset and load address (the file is kept open; one longer than
// kLongestPatchedFile is refused, FileTooLarge), or a work directory
// unpacked from it (held with a shared lock while they are read); nothing
// when it is not the firmware `folder` was unpacked from (IsFirmwareOf).
std::optional<OriginalPictures> ReadOriginalPictures(const std::filesystem::path& original,
                                                     const workdir::WorkDirectoryContents& folder);

// The picture files of a work directory of `entries` entries (its picture
// table, read by the caller), which the caller holds while they are read;
// `listing` must outlive them.
std::unique_ptr<const EntryPictureFiles> WorkDirectoryPictures(const platform::DirectoryListing& listing,
                                                               std::size_t entries);

}  // namespace sharing
