#pragma once

#include <cstdint>
#include <vector>

#include "pictures/bitmap.h"

// Fitting a replacement picture to the size of the picture it replaces.
namespace codec {

// Cut or extended with white to width x height; nothing is scaled, the
// top-left part stays in place.
pictures::Bitmap FittedTo(pictures::Bitmap bitmap, std::uint32_t width, std::uint32_t height);
// A per-pixel flag list of a picture of oldWidth x oldHeight fitted the same
// way (added pixels unflagged). An empty list stays empty.
std::vector<bool> FittedTo(const std::vector<bool>& flags, std::uint32_t oldWidth, std::uint32_t oldHeight,
                           std::uint32_t width, std::uint32_t height);

}  // namespace codec
