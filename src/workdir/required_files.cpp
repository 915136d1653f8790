/*
 * Decides whether a folder is a work directory by the presence of its fixed files, and words the
 * refusal when it is not. OpenWorkDirectory takes one listing, checks it, and either returns that
 * same listing or describes from it what is missing, so the message cannot disagree with the
 * check.
 */
#include "required_files.h"

#include "work_directory_files.h"

namespace workdir {

bool HasRequiredFiles(const platform::DirectoryListing& directory) {
    for (const char* name : workdir::kRequiredFileNames) {
        if (!directory.Contains(name)) return false;
    }
    return true;
}

namespace {

// The fixed files the listing lacks, as "нет файлов A, B".
std::string MissingNames(const platform::DirectoryListing& listing) {
    std::string names;
    for (const char* name : workdir::kRequiredFileNames) {
        // The separator goes before each name but the first, so two missing files read
        // "Header.bin, Footer.bin".
        if (!listing.Contains(name)) names += (names.empty() ? "" : ", ") + std::string(name);
    }
    return "нет файлов " + names;
}

std::string Described(const std::filesystem::path& directory, const std::string& what) {
    return platform::PathToUtf8(directory) + ": " + what + '\n' + kMissingFilesMessage;
}

// Why a folder whose listing lacks a fixed file is no work directory.
std::string WhatIsMissing(const std::filesystem::path& directory, const platform::DirectoryListing& listing) {
    std::error_code error;
    // Existence is asked first, since a missing path is not a directory either. With an error code
    // these calls answer false instead of throwing, so a path that cannot be queried gets a
    // message too.
    if (!std::filesystem::exists(directory, error)) return "Каталог не найден: " + platform::PathToUtf8(directory);
    if (!std::filesystem::is_directory(directory, error)) return Described(directory, "это не каталог, а файл");
    return Described(directory, MissingNames(listing));
}

}  // namespace

std::string DescribeMissingFiles(const std::filesystem::path& directory) {
    return WhatIsMissing(directory, platform::DirectoryListing(directory));
}

platform::DirectoryListing OpenWorkDirectory(const std::filesystem::path& directory) {
    platform::DirectoryListing listing(directory);
    if (!HasRequiredFiles(listing)) throw MissingFilesError(WhatIsMissing(directory, listing));
    return listing;
}

}  // namespace workdir
