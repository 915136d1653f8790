#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "container/firmware_info.h"
#include "platform/directory_listing.h"
#include "work_directory_files.h"

// The four facts listed about an opened work directory, each read on its
// own (files opened for reading only), and their lines as the user sees them.
namespace workdir {

container::FirmwareInfo ReadFirmwareInfo(const platform::DirectoryListing& directory);
// The size field of Header.bin.
std::uint32_t ReadFirmwareSize(const platform::DirectoryListing& directory);

// "Адрес таблицы картинок-37CFC8h": hexadecimal, at least two digits.
std::string TableOffsetLine(std::uint32_t tableOffset);
std::string LoadAddressLine(std::uint32_t loadAddress);
std::string PictureCountLine(std::uint64_t count);
std::string FirmwareSizeLine(std::uint32_t size);

}  // namespace workdir
