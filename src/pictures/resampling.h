#pragma once

#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace pictures {

// A picture with its transparent pixels flagged (an empty list: none).
struct FlaggedPicture {
    Bitmap bitmap;
    std::vector<bool> transparent;
};

// `picture` resampled to width x height: along each axis, area averaging
// where it shrinks and bilinear interpolation where it grows. Opacity (0 for
// a flagged pixel, 1 otherwise) is averaged with the colours premultiplied by
// it, so transparent pixels lend no colour to the edges beside them; a pixel
// of the result is transparent where its opacity is below one half.
FlaggedPicture Resampled(const FlaggedPicture& picture, std::uint32_t width, std::uint32_t height);

}  // namespace pictures
