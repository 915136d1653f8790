#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pictures/bitmap.h"

namespace codec {

// Encodes a bitmap as a C10 picture followed by its trailer, in the form of
// an Img<N>.c10 file. Every colour that reduces to the 16-bit form of
// `transparentColor`, when one is given, carries the transparency marker (and
// a colour that reduces to the marker itself becomes black). The palette holds the colours in order of first
// appearance, or, with 128 colours or more, the 127 most frequent (ties in order of first appearance), the marker
// taking the last of them when it is not among them. Runs and literal groups hold at most 63 pixels. Pixels flagged in
// `transparentPixels` (one flag per pixel, or none at all) carry the marker too, whatever their colour. A side over
// 65535 raises PictureFormatError (the trailer holds 16 bits).
// With flags and no colour, the transparency came with the picture (alpha):
// an unflagged pixel whose 16-bit form is the marker stays opaque, coded as
// a literal colour outside the palette.
std::vector<std::uint8_t> EncodePicture(const pictures::Bitmap& bitmap,
                                        std::optional<pictures::Color> transparentColor = std::nullopt,
                                        const std::vector<bool>& transparentPixels = {});

// The pixels that `transparentColor` makes transparent in EncodePicture: those
// whose 16-bit form is its (one flag per pixel).
std::vector<bool> PixelsOfTransparentColor(const pictures::Bitmap& bitmap, pictures::Color transparentColor);

}  // namespace codec
