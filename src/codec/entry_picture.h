#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "bitmap.h"

// Replacing the C10 picture of a work-directory entry, as the picture page
// and the command line both do it.
namespace codec {

// Cut or extended with white to width x height; nothing is scaled, the
// top-left part stays in place.
Bitmap FittedTo(Bitmap bitmap, std::uint32_t width, std::uint32_t height);
// A per-pixel flag list of a picture of oldWidth x oldHeight fitted the same
// way (added pixels unflagged). An empty list stays empty.
std::vector<bool> FittedTo(const std::vector<bool>& flags, std::uint32_t oldWidth, std::uint32_t oldHeight,
                           std::uint32_t width, std::uint32_t height);

// Encodes `bitmap` (see EncodePicture) and writes it over the C10 file at
// `path`, which is replaced only once the new one is complete. Returns the
// bytes written.
std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const Bitmap& bitmap,
                                       Color transparentColor, const std::vector<bool>& transparentPixels = {});

}  // namespace codec
