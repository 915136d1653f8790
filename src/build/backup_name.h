#pragma once

#include <filesystem>
#include <vector>

namespace build {

// Where a build keeps the file it replaces: "<file>.bak", or, when that name
// is taken by something that is not a regular file (a link, a folder),
// "<file>.bak.1", ".bak.2", ... up to ".bak.9". The first name that is a
// regular file already holds the first original (nothing more is kept);
// the first that is free receives it.
struct BackupName {
    std::filesystem::path path;                     // empty: every name is taken by something else
    std::vector<std::filesystem::path> passedOver;  // taken by something that is not a regular file
};

BackupName ChooseBackupName(const std::filesystem::path& output);

}  // namespace build
