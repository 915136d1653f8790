#include "picture_identity.h"

#include <vector>

#include "sha256.h"

namespace sharing {

std::string PictureHash(const codec::DecodedPicture& picture) {
    const pictures::Bitmap& bitmap = picture.bitmap;
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + std::size_t{bitmap.width()} * bitmap.height() * 4);
    for (const std::uint32_t side : {bitmap.width(), bitmap.height()}) {
        bytes.push_back(static_cast<std::uint8_t>(side));
        bytes.push_back(static_cast<std::uint8_t>(side >> 8));
    }
    std::size_t pixel = 0;
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x, ++pixel) {
            const pictures::Color color = bitmap.Pixel(x, y);
            bytes.push_back(pictures::RedOf(color));
            bytes.push_back(pictures::GreenOf(color));
            bytes.push_back(pictures::BlueOf(color));
            bytes.push_back(pixel < picture.transparent.size() && picture.transparent[pixel] ? 1 : 0);
        }
    }
    static const char kDigits[] = "0123456789abcdef";
    std::string text = "sha256:";
    for (const std::uint8_t byte : Sha256(bytes)) {
        text += kDigits[byte >> 4];
        text += kDigits[byte & 15];
    }
    return text;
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
