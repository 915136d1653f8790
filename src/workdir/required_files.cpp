#include "required_files.h"

#include <stdexcept>

#include "container/work_directory.h"

namespace workdir {

bool HasRequiredFiles(const platform::DirectoryListing& directory) {
    for (const char* name : container::kRequiredFileNames) {
        if (!directory.Contains(name)) return false;
    }
    return true;
}

platform::DirectoryListing OpenWorkDirectory(const std::filesystem::path& directory) {
    platform::DirectoryListing listing(directory);
    if (!HasRequiredFiles(listing)) throw std::runtime_error(kMissingFilesMessage);
    return listing;
}

}  // namespace workdir
