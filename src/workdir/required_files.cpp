#include "required_files.h"

#include "container/work_directory.h"

namespace workdir {

bool HasRequiredFiles(const platform::DirectoryListing& directory) {
    for (const char* name : container::kRequiredFileNames) {
        if (!directory.Contains(name)) return false;
    }
    return true;
}

namespace {

std::string WhatIsMissing(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::exists(directory, error)) return "нет такого каталога";
    if (!std::filesystem::is_directory(directory, error)) return "это не каталог, а файл";
    const platform::DirectoryListing listing(directory);
    std::string names;
    for (const char* name : container::kRequiredFileNames) {
        if (!listing.Contains(name)) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return "нет файлов " + names;
}

}  // namespace

std::string DescribeMissingFiles(const std::filesystem::path& directory) {
    return std::string(kMissingFilesMessage) + '\n' + platform::PathToUtf8(directory) + ": " + WhatIsMissing(directory);
}

platform::DirectoryListing OpenWorkDirectory(const std::filesystem::path& directory) {
    platform::DirectoryListing listing(directory);
    if (!HasRequiredFiles(listing)) throw MissingFilesError(DescribeMissingFiles(directory));
    return listing;
}

}  // namespace workdir
