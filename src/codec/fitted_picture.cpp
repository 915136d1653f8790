#include "fitted_picture.h"

#include <algorithm>

namespace codec {

Bitmap FittedTo(Bitmap bitmap, std::uint32_t width, std::uint32_t height) {
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    return bitmap;
}

std::vector<bool> FittedTo(const std::vector<bool>& flags, std::uint32_t oldWidth, std::uint32_t oldHeight,
                           std::uint32_t width, std::uint32_t height) {
    if (flags.empty()) return {};
    std::vector<bool> fitted(std::size_t{width} * height, false);
    for (std::uint32_t y = 0; y < std::min(height, oldHeight); ++y) {
        for (std::uint32_t x = 0; x < std::min(width, oldWidth); ++x) {
            fitted[std::size_t{y} * width + x] = flags[std::size_t{y} * oldWidth + x];
        }
    }
    return fitted;
}

}  // namespace codec
