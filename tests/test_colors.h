#pragma once

// The colours and small pictures that the tests are written in.
#include <vector>

#include "codec/rgb565.h"
#include "pictures/bitmap.h"

namespace testing_support {

inline constexpr pictures::Color kRed = pictures::MakeColor(255, 0, 0);
inline constexpr pictures::Color kGreen = pictures::MakeColor(0, 255, 0);
inline constexpr pictures::Color kBlue = pictures::MakeColor(0, 0, 255);
inline constexpr pictures::Color kPink = pictures::MakeColor(236, 0, 140);  // the display colour at start

// A colour as the phone shows it: reduced to its 16-bit form and back.
inline pictures::Color Reduced(pictures::Color color) { return codec::Rgb565ToColor(codec::ColorToRgb565(color)); }

// A picture of one row.
inline pictures::Bitmap Row(std::vector<pictures::Color> colors) {
    pictures::Bitmap bitmap(static_cast<std::uint32_t>(colors.size()), 1);
    bitmap.pixels() = std::move(colors);
    return bitmap;
}

}  // namespace testing_support
