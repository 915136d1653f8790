#pragma once

#include <cstdint>

#include "bitmap.h"

namespace pictures {

// A CMYK pixel as libjpeg gives it from an Adobe file (stored inverted: 255
// is no ink) to a 24-bit colour: each channel times the key, rounded to the
// nearest, (255 - c)(255 - k) / 255 in ink terms. This is the conversion
// that common readers make without a colour profile.
inline Color CmykToColor(unsigned cyan, unsigned magenta, unsigned yellow, unsigned key) {
    auto times = [key](unsigned channel) { return static_cast<std::uint8_t>((channel * key + 127) / 255); };
    return MakeColor(times(cyan), times(magenta), times(yellow));
}

}  // namespace pictures
