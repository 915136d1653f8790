#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "container/firmware_info.h"
#include "platform/directory_listing.h"
#include "workdir/work_directory_contents.h"

namespace sharing {

// The pictures of the firmware a pack is made from: for each entry, its
// whole Img<N>.c10 (C10 bytes and trailer) or nothing (a raw item, or no
// item); for a firmware file also its size and CRC32.
struct OriginalPictures {
    std::vector<std::optional<std::vector<std::uint8_t>>> files;
    std::optional<std::uint64_t> sourceSize;
    std::optional<std::uint32_t> sourceCrc;
};

// Whether `original` (a firmware file, or a work directory unpacked from
// one) is the firmware the work directory `folder` was unpacked from: the
// same header, its size field aside, and a picture table at the folder's
// table offset of as many entries, each of the same width and height.
bool IsFirmwareOf(const std::filesystem::path& original, const workdir::WorkDirectoryContents& folder);

// The pictures of `original`, a firmware file unpacked in memory at
// `folder`'s table offset and load address, or a work directory unpacked
// from it; nothing when it is not the firmware `folder` was unpacked from
// (IsFirmwareOf).
std::optional<OriginalPictures> ReadOriginalPictures(const std::filesystem::path& original,
                                                     const workdir::WorkDirectoryContents& folder);

// The same for a work directory, which the caller holds.
std::vector<std::optional<std::vector<std::uint8_t>>> WorkDirectoryPictures(const platform::DirectoryListing& listing);

}  // namespace sharing
