#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/directory_listing.h"

namespace workdir {

// What the user is told about a folder that lacks one of the five fixed files.
inline constexpr const char* kMissingFilesMessage = "Каталог не содержит необходимых файлов!";

// A folder opened as a work directory that is not one; what() is a line
// naming the folder and what it lacks, then kMissingFilesMessage.
class MissingFilesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when Header.bin, ImgTbl.bin, ScndTbl.bin, Footer.bin and
// Firmware.info are all present (names in any letter case).
bool HasRequiredFiles(const platform::DirectoryListing& directory);

// The folder and the names of the fixed files it lacks, then, on a second
// line, kMissingFilesMessage; "Каталог не найден: <folder>" alone when it
// does not exist.
std::string DescribeMissingFiles(const std::filesystem::path& directory);

// The listing of a work directory that has them; otherwise a
// MissingFilesError saying what is missing.
platform::DirectoryListing OpenWorkDirectory(const std::filesystem::path& directory);

}  // namespace workdir
