#pragma once

#include <filesystem>

namespace platform {

// Renames the file `from` to `to` in one step, replacing any file of that
// name: a reader of `to` finds the old file or the new one, never a mix.
// POSIX rename(2); on Windows MoveFileEx with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH (the rename is on the disk when it returns). A
// target that another program holds open there is retried for a second
// (virus scanners and indexers let go soon), then refused with kFileInUse,
// `from` and `to` left as they were. Errors name `to`.
void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether another program holds the file open so that MoveOver could not
// replace it (Windows); always false where an open file can be replaced.
bool HeldOpenElsewhere(const std::filesystem::path& path);

}  // namespace platform
