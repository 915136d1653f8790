#include "picture_identity.h"

#include <vector>

#include "sha256.h"
#include "text/number_text.h"

namespace sharing {

// Hashed: the width and height (16 bits each, little-endian), then each
// pixel's red, green, blue and a byte 1 when it is transparent, row by row.
std::string PictureHash(const codec::DecodedPicture& picture) {
    const pictures::Bitmap& bitmap = picture.bitmap;
    const Sha256Digest digest = Sha256([&](const auto& add) {
        std::vector<std::uint8_t> bytes;
        for (const std::uint32_t side : {bitmap.width(), bitmap.height()}) {
            bytes.push_back(static_cast<std::uint8_t>(side));
            bytes.push_back(static_cast<std::uint8_t>(side >> 8));
        }
        add(bytes);
        std::size_t pixel = 0;
        for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
            bytes.clear();
            for (std::uint32_t x = 0; x < bitmap.width(); ++x, ++pixel) {
                const pictures::Color color = bitmap.Pixel(x, y);
                bytes.push_back(pictures::RedOf(color));
                bytes.push_back(pictures::GreenOf(color));
                bytes.push_back(pictures::BlueOf(color));
                bytes.push_back(pixel < picture.transparent.size() && picture.transparent[pixel] ? 1 : 0);
            }
            add(bytes);
        }
    });
    return "sha256:" + text::FormatHexBytes(digest, text::HexLetters::kLower);
}

std::optional<codec::DecodedPicture> DecodeC10File(std::span<const std::uint8_t> file) {
    try {
        codec::DecodedPicture decoded = codec::DecodePictureWithTransparency(file);
        if (!decoded.complete) return std::nullopt;
        return decoded;
    } catch (const codec::PictureFormatError&) {
        return std::nullopt;
    }
}

}  // namespace sharing
