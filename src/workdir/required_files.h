#pragma once

#include "platform/directory_listing.h"

namespace workdir {

// What the user is told about a folder that lacks one of the five fixed files.
inline constexpr const char* kMissingFilesMessage = "Каталог не содержит необходимых файлов!";

// True when Header.bin, ImgTbl.bin, ScndTbl.bin, Footer.bin and
// Firmware.info are all present (names in any letter case).
bool HasRequiredFiles(const platform::DirectoryListing& directory);

// The listing of a work directory that has them; otherwise a runtime_error
// with kMissingFilesMessage.
platform::DirectoryListing OpenWorkDirectory(const std::filesystem::path& directory);

}  // namespace workdir
