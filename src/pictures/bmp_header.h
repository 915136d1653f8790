#pragma once

// The headers of a Windows or OS/2 bitmap file, for the BMP reader.
//
// File header, 14 bytes, little-endian like everything here:
//   0   "BM"
//   2   u32  file size (not relied on)
//   6   u32  reserved
//   10  u32  offset of the pixel data from the start of the file
// Info header, starting with its own size:
//   12          OS/2 1.x: u16 width, u16 height, u16 planes, u16 bits per pixel;
//               palette entries of 3 bytes (blue, green, red)
//   40, 52, 56, Windows: i32 width, i32 height (negative: rows from the top),
//   108, 124    u16 planes, u16 bits per pixel, u32 compression, u32 data
//               size, i32 x and y resolution, u32 colours used, u32 colours
//               important; from 52 bytes on the red, green and blue masks,
//               from 56 on the alpha mask
//   16 to 64    OS/2 2.x: the Windows fields as far as the header reaches
//               (the rest 0); compression 3 and 4 mean Huffman and RLE24
// With a 40-byte header and compression 3 (or 6), the 3 (or 4) masks follow
// the header. The palette comes next, 4-byte entries (blue, green, red, 0).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "bitmap.h"

namespace pictures {

enum class BmpPixels { kIndexed, kBitFields, kRle8, kRle4, kRgb24 };

struct BmpHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool topDown = false;
    unsigned bitsPerPixel = 0;
    BmpPixels pixels = BmpPixels::kIndexed;
    std::array<std::uint32_t, 3> masks{};  // red, green, blue, for kBitFields
    std::vector<Color> palette;            // for indexed and RLE pictures
    std::uint64_t dataOffset = 0;
};

// The file header, the longest info header, three masks and a palette of
// 256 entries fit in this many bytes from the start of the file.
inline constexpr std::size_t kLongestBmpHeader = 14 + 124 + 16 + 256 * 4;

// Refuses a BMP file, saying why (PictureFileError).
[[noreturn]] void Refuse(const std::string& why);

// The headers, masks and palette of a BMP file, from its first bytes (up
// to kLongestBmpHeader, or the whole of a shorter file). Anything this
// reader does not read correctly is refused with PictureFileError, saying
// what it is.
BmpHeader ReadBmpHeader(std::span<const std::uint8_t> file);

}  // namespace pictures
