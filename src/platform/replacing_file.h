#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

#include "file.h"

namespace platform {

// Writes a new file under a temporary name beside its target and moves it
// over the target only once it is complete and flushed to the disk (so a
// power cut leaves the old file or the new one, never an empty one). Until
// Commit() the target stays as it was; a ReplacingFile destroyed without
// Commit() removes its temporary file, so a failure never leaves a
// half-written file in place of a good one. Errors name the target.
class ReplacingFile {
public:
    // Fails at once, as creating the target would, when an existing target
    // cannot be written (read-only file, a directory).
    explicit ReplacingFile(std::filesystem::path target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    File& file() { return file_; }
    void Commit();
    // Commit(), but first, when the target exists and `backup` does not,
    // the target is kept under the name `backup` (a second link to it where
    // the file system allows, else a copy made complete before it takes
    // that name). An existing backup is never replaced. True when one was
    // made. When the target cannot be replaced after all, the backup made
    // for it is removed again.
    bool CommitKeepingBackup(const std::filesystem::path& backup);

    const std::filesystem::path& target() const { return target_; }

    // The two halves of Commit() without its flushes: close without
    // flushing, and the rename (what the flush costs is measured by them).
    void CloseWithoutSync() { file_.Close(); }
    void MoveOverTarget();

private:
    void CloseDurably();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    File file_;
    bool committed_ = false;
};

// Refuses, as creating it would, an existing target that cannot be written
// (a read-only file, a directory), before anything is written for it.
// Returns whether the target exists.
bool CheckTargetWritable(const std::filesystem::path& target);

// Replaces (or creates) `target` with the given pieces, one after another.
void ReplaceWholeFile(const std::filesystem::path& target, std::initializer_list<std::span<const std::uint8_t>> pieces);

}  // namespace platform
