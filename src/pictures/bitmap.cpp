/*
 * Implements the bitmap's construction, checked reading and resizing. Rows lie end to end in one
 * vector, so a new width has to move them, while a new height only adds or drops entries at the
 * end.
 */
#include "bitmap.h"

#include <algorithm>

namespace pictures {

Bitmap::Bitmap(std::uint32_t width, std::uint32_t height, Color fill)
    : width_(width), height_(height), pixels_(std::size_t{width} * height, fill) {}

Color Bitmap::Pixel(std::int64_t x, std::int64_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoColor;
    return pixels_[Index(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y))];
}

void Bitmap::SetWidth(std::uint32_t width) {
    if (width == width_) return;
    // Starts out all white, so columns beyond `kept` need no filling.
    Bitmap resized(width, height_);
    const std::uint32_t kept = std::min(width, width_);
    for (std::uint32_t y = 0; y < height_; ++y) {
        std::copy_n(pixels_.begin() + Index(0, y), kept, resized.pixels_.begin() + resized.Index(0, y));
    }
    *this = std::move(resized);
}

void Bitmap::SetHeight(std::uint32_t height) {
    pixels_.resize(std::size_t{width_} * height, kWhite);
    height_ = height;
}

}  // namespace pictures
