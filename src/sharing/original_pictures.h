#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "container/firmware_info.h"
#include "platform/directory_listing.h"
#include "workdir/work_directory_contents.h"

namespace sharing {

// A picture file's bytes, one copy shared by every entry whose file holds
// the same bytes (tables may point many entries at one picture).
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;
// By entry: its whole Img<N>.c10 (C10 bytes and trailer), or null (a raw
// item, or no item).
using PictureFiles = std::vector<SharedBytes>;

// Hands out one shared copy of each distinct content.
class SharedContents {
public:
    SharedBytes Share(std::vector<std::uint8_t> bytes);

private:
    std::unordered_map<std::size_t, std::vector<SharedBytes>> byHash_;
};

// The pictures of the firmware a pack is made from; for a firmware file
// also its size and CRC32.
struct OriginalPictures {
    PictureFiles files;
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
PictureFiles WorkDirectoryPictures(const platform::DirectoryListing& listing);

}  // namespace sharing
