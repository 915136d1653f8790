#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "codec/bitmap.h"

namespace workdir {

// Encodes `bitmap` (see codec::EncodePicture) and writes it over the C10
// file at `path`, which is replaced only once the new one is complete.
// Returns the bytes written.
std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const codec::Bitmap& bitmap,
                                       std::optional<codec::Color> transparentColor,
                                       const std::vector<bool>& transparentPixels = {});

}  // namespace workdir
