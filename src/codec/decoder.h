#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "pictures/bitmap.h"

namespace codec {

// The largest picture the decoder accepts: 4096 x 4096 pixels.
inline constexpr std::uint64_t kMaxDecodedPixels = 16777216;
// The longest C10 file (trailer included) such a picture can need: a full
// palette and every pixel a literal colour, 63 to a control byte. A longer
// file is no picture this program reads.
inline constexpr std::uint64_t kLongestC10File = 2 + 2 * 255 + kMaxDecodedPixels / 63 * 127 + 128;

// Decodes a C10 picture followed by its trailer (the whole of an Img<N>.c10).
// The trailer alone gives the size. Palette entries holding the transparency
// marker are shown in `displayColor` when one is given, else in the marker's
// own colour.
// Pixels no operation reaches stay black; pixels past width x height are
// dropped. An operation whose operands run past the end of the data, or a
// palette index of P or more, ends the decoding; pixels produced so far stay.
// Data shorter than 2 + 2P + 4 bytes, or a size over kMaxDecodedPixels,
// raises PictureFormatError.
pictures::Bitmap DecodePicture(std::span<const std::uint8_t> data,
                               std::optional<pictures::Color> displayColor = std::nullopt);

// Raises PictureFormatError ("не картинка C10") when the data does not
// start with the format tag. The decoder itself does not look at that byte;
// files named by a user are checked with this first.
void RequireFormatTag(std::span<const std::uint8_t> data);

// The same, also telling which pixels carry the transparency marker (from
// the palette; a marker value in a literal colour or colour run does not count).
struct DecodedPicture {
    pictures::Bitmap bitmap;
    std::vector<bool> transparent;  // one per pixel
    bool complete = false;          // every pixel came from an operation
};
DecodedPicture DecodePictureWithTransparency(std::span<const std::uint8_t> data,
                                             std::optional<pictures::Color> displayColor = std::nullopt);

// What the phone shows the same: the same pixels, the same ones transparent
// (however the C10 bytes encode them).
inline bool SamePicture(const DecodedPicture& a, const DecodedPicture& b) {
    return a.bitmap == b.bitmap && a.transparent == b.transparent;
}

}  // namespace codec
