// BMP files as this program writes them: a 14-byte file header, a 40-byte
// info header, then 24-bit rows (blue, green, red) from the bottom, each
// padded to a multiple of 4 bytes.
#include <string>

#include "picture_codecs.h"
#include "picture_files.h"

namespace pictures {
namespace {

constexpr std::uint32_t kHeadersSize = 14 + 40;
constexpr std::uint32_t kPixelsPerMetre = 2835;  // 72 dpi

void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

void PutHeaders(std::vector<std::uint8_t>& out, const Bitmap& bitmap, std::uint32_t dataSize) {
    out.push_back('B');
    out.push_back('M');
    Put32(out, kHeadersSize + dataSize);
    Put32(out, 0);  // reserved
    Put32(out, kHeadersSize);
    Put32(out, 40);  // info header size
    Put32(out, bitmap.width());
    Put32(out, bitmap.height());  // positive: rows from the bottom
    Put16(out, 1);                // planes
    Put16(out, 24);               // bits per pixel
    Put32(out, 0);                // uncompressed
    Put32(out, dataSize);
    Put32(out, kPixelsPerMetre);
    Put32(out, kPixelsPerMetre);
    Put32(out, 0);  // colours used: no palette
    Put32(out, 0);  // colours important
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap) {
    const std::uint64_t rowBytes = (std::uint64_t{bitmap.width()} * 3 + 3) / 4 * 4;
    const std::uint64_t dataSize = rowBytes * bitmap.height();
    if (bitmap.width() > 0x7FFFFFFF || bitmap.height() > 0x7FFFFFFF || dataSize > 0xFFFFFFFFu - kHeadersSize) {
        throw PictureFileError("слишком большая картинка для BMP");
    }
    std::vector<std::uint8_t> out;
    out.reserve(kHeadersSize + dataSize);
    PutHeaders(out, bitmap, static_cast<std::uint32_t>(dataSize));
    for (std::uint32_t y = bitmap.height(); y-- > 0;) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            const Color color = bitmap.Pixel(x, y);
            out.push_back(BlueOf(color));
            out.push_back(GreenOf(color));
            out.push_back(RedOf(color));
        }
        out.resize(out.size() + rowBytes - std::uint64_t{bitmap.width()} * 3, 0);
    }
    return out;
}

}  // namespace pictures
