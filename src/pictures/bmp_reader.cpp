// The pixels of a BMP file: rows of palette indices, 24-bit colours or bit
// fields, or an RLE8/RLE4 stream. Every pixel of the result is written from
// the file or is a documented fill; what cannot be read so is refused.
//
// Rows are stored from the bottom (from the top when the height is
// negative), each padded to a multiple of 4 bytes; the last row's padding
// may be missing. Indices of 1, 2 and 4 bits fill a byte from its high bits.
//
// RLE streams are pairs of bytes (n, v): n > 0 draws n pixels of index v
// (RLE4: of its high and low nibble in turn); n = 0 is an escape, v = 0 ends
// the line, 1 ends the picture, 2 moves right and up by the next two bytes,
// v >= 3 is v literal indices (RLE4: nibbles) padded to an even byte count.
// Pixels the stream skips (by a move or an early line or picture end) are
// black.
#include <algorithm>
#include <bit>
#include <string>

#include "bmp_header.h"
#include "picture_codecs.h"
#include "picture_files.h"
#include "picture_source.h"

namespace pictures {
namespace {

[[noreturn]] void RefuseTruncated() { Refuse("файл обрывается раньше конца картинки"); }

Color PaletteColor(const BmpHeader& header, unsigned index) {
    if (index >= header.palette.size()) {
        Refuse("номер цвета " + std::to_string(index) + " за пределами палитры из " +
               std::to_string(header.palette.size()) + " цветов");
    }
    return header.palette[index];
}

// A channel of k bits widened to 8: up to 8 bits by repeating its bits from
// the top (5 bits 10110 -> 10110101), above 8 by rounding value * 255 / max.
std::uint8_t Widen(std::uint32_t value, unsigned bits) {
    if (bits == 0) return 0;
    if (bits > 8) {
        const std::uint64_t max = (std::uint64_t{1} << bits) - 1;
        return static_cast<std::uint8_t>((value * std::uint64_t{255} + max / 2) / max);
    }
    unsigned widened = 0;
    for (int shift = 8 - static_cast<int>(bits); shift > -static_cast<int>(bits); shift -= static_cast<int>(bits)) {
        widened |= shift >= 0 ? value << shift : value >> -shift;
    }
    return static_cast<std::uint8_t>(widened);
}

struct Channel {
    std::uint32_t mask;
    unsigned shift;
    unsigned bits;
    std::uint8_t Of(std::uint32_t pixel) const { return Widen((pixel & mask) >> shift, bits); }
};

Channel ChannelOf(std::uint32_t mask) {
    if (mask == 0) return {0, 0, 0};
    return {mask, static_cast<unsigned>(std::countr_zero(mask)), static_cast<unsigned>(std::popcount(mask))};
}

class RowReader {
public:
    RowReader(const BmpHeader& header, Bitmap& bitmap)
        : header_(header),
          bitmap_(bitmap),
          red_(ChannelOf(header.masks[0])),
          green_(ChannelOf(header.masks[1])),
          blue_(ChannelOf(header.masks[2])) {}

    void Read(const std::uint8_t* row, std::uint32_t y) const {
        for (std::uint32_t x = 0; x < header_.width; ++x) bitmap_.SetPixel(x, y, PixelAt(row, x));
    }

private:
    Color PixelAt(const std::uint8_t* row, std::uint32_t x) const {
        switch (header_.pixels) {
            case BmpPixels::kRgb24: return MakeColor(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
            case BmpPixels::kBitFields: {
                const std::uint32_t pixel = header_.bitsPerPixel == 16
                                                ? row[2 * x] | (row[2 * x + 1] << 8)
                                                : row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16) |
                                                      (std::uint32_t{row[4 * x + 3]} << 24);
                return MakeColor(red_.Of(pixel), green_.Of(pixel), blue_.Of(pixel));
            }
            default: {
                const unsigned bits = header_.bitsPerPixel;
                const std::uint64_t bit = std::uint64_t{x} * bits;
                const unsigned shift = 8 - bits - static_cast<unsigned>(bit % 8);
                return PaletteColor(header_, (row[bit / 8] >> shift) & ((1u << bits) - 1));
            }
        }
    }

    const BmpHeader& header_;
    Bitmap& bitmap_;
    Channel red_, green_, blue_;
};

std::uint64_t RowBytes(const BmpHeader& header) {
    return (std::uint64_t{header.width} * header.bitsPerPixel + 31) / 32 * 4;
}

// The bytes of the rows, all there (the last one's padding aside), read from
// where the pixel data starts.
std::vector<std::uint8_t> ReadRowBytes(const PictureSource& source, const BmpHeader& header) {
    const std::uint64_t lastRowBytes = (std::uint64_t{header.width} * header.bitsPerPixel + 7) / 8;
    const std::uint64_t needed = RowBytes(header) * (header.height - 1) + lastRowBytes;
    if (header.dataOffset + needed > source.size()) RefuseTruncated();
    std::vector<std::uint8_t> rows = source.Read(header.dataOffset, needed);
    if (rows.size() < needed) RefuseTruncated();
    rows.resize(RowBytes(header) * header.height);  // the last row's padding
    return rows;
}

void ReadRows(std::span<const std::uint8_t> rows, const BmpHeader& header, Bitmap& bitmap) {
    const std::uint64_t rowBytes = RowBytes(header);
    const RowReader reader(header, bitmap);
    for (std::uint32_t stored = 0; stored < header.height; ++stored) {
        const std::uint32_t y = header.topDown ? stored : header.height - 1 - stored;
        reader.Read(rows.data() + stored * rowBytes, y);
    }
}

// The most bytes a sensible RLE stream of the picture takes: every pixel a
// run of one (2 bytes), an end of line per row and the end of the picture.
// A longer stream is read only this far, and then ends too early.
std::uint64_t LongestRleStream(const BmpHeader& header) {
    return 2 * std::uint64_t{header.width} * header.height + 2 * std::uint64_t{header.height} + 64;
}

// Draws an RLE stream; the cursor counts rows from the bottom. Writers may
// fill a line up to its stride (the width rounded up as an uncompressed row
// is: RLE8 to 4 pixels, RLE4 to 8); such pixels past the width are dropped,
// as common readers drop them. Pixels past the stride are refused.
class RleCanvas {
public:
    RleCanvas(const BmpHeader& header, Bitmap& bitmap)
        : header_(header), bitmap_(bitmap), stride_(RowBytes(header) * 8 / header.bitsPerPixel) {}

    void Put(unsigned index) {
        if (x_ >= stride_ || y_ >= header_.height) Refuse("данные RLE выходят за пределы картинки");
        if (x_ >= header_.width) {
            ++x_;
            return;
        }
        bitmap_.SetPixel(static_cast<std::uint32_t>(x_), static_cast<std::uint32_t>(header_.height - 1 - y_),
                         PaletteColor(header_, index));
        ++x_;
    }
    void EndLine() {
        x_ = 0;
        ++y_;
    }
    void Move(unsigned right, unsigned up) {
        x_ += right;
        y_ += up;
    }
    // Every pixel drawn or passed: the stream may end without its end code.
    bool Complete() const { return y_ >= header_.height || (y_ + 1 == header_.height && x_ >= header_.width); }

private:
    const BmpHeader& header_;
    Bitmap& bitmap_;
    std::uint64_t stride_;  // in pixels
    std::uint64_t x_ = 0, y_ = 0;
};

constexpr std::uint8_t kEndOfLine = 0, kEndOfPicture = 1, kMove = 2;

// Index i of a run or of literal data: RLE8 bytes, RLE4 nibbles from the high one.
unsigned RleIndex(bool nibbles, const std::uint8_t* data, unsigned i) {
    if (!nibbles) return data[i];
    return i % 2 == 0 ? data[i / 2] >> 4 : data[i / 2] & 0x0F;
}

void ReadRle(std::span<const std::uint8_t> stream, const BmpHeader& header, Bitmap& bitmap) {
    const bool nibbles = header.pixels == BmpPixels::kRle4;
    RleCanvas canvas(header, bitmap);
    std::size_t at = 0;
    while (stream.size() - at >= 2) {
        const std::uint8_t count = stream[at], value = stream[at + 1];
        at += 2;
        if (count > 0) {
            for (unsigned i = 0; i < count; ++i) canvas.Put(nibbles ? RleIndex(true, &value, i % 2) : value);
        } else if (value == kEndOfLine) {
            canvas.EndLine();
        } else if (value == kEndOfPicture) {
            return;
        } else if (value == kMove) {
            if (stream.size() - at < 2) break;
            canvas.Move(stream[at], stream[at + 1]);
            at += 2;
        } else {
            const std::size_t bytes = nibbles ? (value + 1u) / 2 : value;
            const std::size_t padded = bytes + bytes % 2;
            if (stream.size() - at < bytes) break;
            for (unsigned i = 0; i < value; ++i) canvas.Put(RleIndex(nibbles, stream.data() + at, i));
            at += std::min(padded, stream.size() - at);
        }
    }
    if (!canvas.Complete()) RefuseTruncated();
}

}  // namespace

Bitmap DecodeBmp(const PictureSource& source) {
    const BmpHeader header = ReadBmpHeader(source.Read(0, kLongestBmpHeader));
    const bool rle = header.pixels == BmpPixels::kRle8 || header.pixels == BmpPixels::kRle4;
    // The pixel data alone is read, as much as the picture can need.
    const std::vector<std::uint8_t> data =
        rle ? source.Read(header.dataOffset, LongestRleStream(header)) : ReadRowBytes(source, header);
    Bitmap bitmap(header.width, header.height, kBlack);
    if (rle) {
        ReadRle(data, header, bitmap);
    } else {
        ReadRows(data, header, bitmap);
    }
    return bitmap;
}

}  // namespace pictures
