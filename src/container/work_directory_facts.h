#pragma once

#include <cstdint>
#include <string>

#include "platform/directory_listing.h"
#include "img_entry.h"
#include "work_directory.h"

// The four facts listed about an opened work directory, each read on its
// own (files opened for reading only), and their lines as the user sees them.
namespace container {

FirmwareInfo ReadFirmwareInfo(const platform::DirectoryListing& directory);
// Entries in ImgTbl.bin: its length / 8, rounded half to even.
std::uint64_t ReadPictureCount(const platform::DirectoryListing& directory);
// The size field of Header.bin.
std::uint32_t ReadFirmwareSize(const platform::DirectoryListing& directory);

// "Адрес таблицы картинок-37CFC8h": hexadecimal, at least two digits.
std::string TableOffsetLine(std::uint32_t tableOffset);
std::string LoadAddressLine(std::uint32_t loadAddress);
std::string PictureCountLine(std::uint64_t count);
std::string FirmwareSizeLine(std::uint32_t size);

// The entry at `index` of a picture-table file (ImgTbl.bin).
TImgEntry ReadTableEntry(const std::filesystem::path& tableFile, std::uint64_t index);

}  // namespace container
