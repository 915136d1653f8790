#include "fitted_picture.h"

#include <algorithm>

namespace codec {

// Made at its new size in one step: setting the width first and then the
// height, as the page's rule reads, would pass through a picture of the new
// width and the old height (4096 x 16,777,216 for a tall, narrow file).
pictures::Bitmap FittedTo(pictures::Bitmap bitmap, std::uint32_t width, std::uint32_t height) {
    pictures::Bitmap fitted(width, height, pictures::kWhite);
    const std::uint32_t columns = std::min(width, bitmap.width());
    for (std::uint32_t y = 0; y < std::min(height, bitmap.height()); ++y) {
        const auto row = bitmap.pixels().begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * bitmap.width());
        std::copy_n(row, columns, fitted.pixels().begin() + static_cast<std::ptrdiff_t>(std::size_t{y} * width));
    }
    return fitted;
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
