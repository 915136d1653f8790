#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "container/firmware_info.h"
#include "platform/directory_listing.h"

namespace sharing {

// The pictures of the firmware a pack is made from: for each entry, its
// whole Img<N>.c10 (C10 bytes and trailer) or nothing (a raw item, or no
// item); for a firmware file also its size and CRC32.
struct OriginalPictures {
    std::vector<std::optional<std::vector<std::uint8_t>>> files;
    std::optional<std::uint64_t> sourceSize;
    std::optional<std::uint32_t> sourceCrc;
};

// `original` is a firmware file, unpacked in memory at `info`'s table
// offset and load address, or a work directory unpacked from it.
OriginalPictures ReadOriginalPictures(const std::filesystem::path& original, const container::FirmwareInfo& info);

// The same for a work directory, which the caller holds.
std::vector<std::optional<std::vector<std::uint8_t>>> WorkDirectoryPictures(const platform::DirectoryListing& listing);

}  // namespace sharing
