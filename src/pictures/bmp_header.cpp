/*
 * Turns the opening bytes of a BMP file into a BmpHeader, or throws PictureFileError through
 * Refuse. ReadBmpHeader picks a HeaderKind from the info header's own size, then fills the result
 * step by step: size, depth, pixel layout, masks, palette. The order matters, since later steps
 * rely on what earlier ones set or checked. Fields are read through LittleEndian, which checks
 * bounds against the file, and mostly through InfoHeader, which also checks them against the
 * header's stated length.
 */
#include "bmp_header.h"

#include <bit>
#include <string>

#include "picture_files.h"

namespace pictures {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kDataOffsetField = 10;
constexpr std::uint32_t kOs2CoreHeaderSize = 12;
// At 16 bytes a header just reaches the end of the bits-per-pixel field (14 + 2); compression, at
// 16, then reads as 0, uncompressed.
constexpr std::uint32_t kSmallestOs2Header = 16;
constexpr std::uint32_t kLargestOs2Header = 64;
constexpr std::uint32_t kInfoHeaderSize = 40;
constexpr std::uint32_t kHeaderSizeWithMasks = 52;  // 40 + red, green and blue masks

// Offsets inside the Windows and OS/2 2.x info header.
constexpr std::size_t kWidthField = 4;
constexpr std::size_t kHeightField = 8;
constexpr std::size_t kPlanesField = 12;
constexpr std::size_t kBitsField = 14;
constexpr std::size_t kCompressionField = 16;
constexpr std::size_t kColorsUsedField = 32;
constexpr std::size_t kMasksField = 40;

enum Compression : std::uint32_t {
    kUncompressed = 0,
    kRle8 = 1,
    kRle4 = 2,
    kBitFields = 3,   // OS/2 2.x: Huffman 1D
    kJpegInside = 4,  // OS/2 2.x: RLE24
    kPngInside = 5,
    kAlphaBitFields = 6,
};

class LittleEndian {
public:
    explicit LittleEndian(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint32_t U16(std::size_t at) const {
        Require(at, 2);
        // The bytes are promoted to int before the shift, so the result is at most 65535 and never
        // negative.
        return bytes_[at] | (bytes_[at + 1] << 8);
    }
    std::uint32_t U32(std::size_t at) const {
        Require(at, 4);
        return U16(at) | (U16(at + 2) << 16);
    }

private:
    void Require(std::size_t at, std::size_t length) const {
        // The subtraction comes after the test of at, so it cannot wrap, and no sum is formed that
        // could overflow. With 20 bytes, at 18 and length 4, 2 < 4 refuses.
        if (at > bytes_.size() || bytes_.size() - at < length) Refuse("файл обрывается внутри заголовка");
    }
    std::span<const std::uint8_t> bytes_;
};

enum class HeaderKind { kOs2Core, kOs2, kWindows };

HeaderKind KindOf(std::uint32_t size) {
    if (size == kOs2CoreHeaderSize) return HeaderKind::kOs2Core;
    // Tested before the OS/2 range because 40, 52 and 56 lie inside it too: 40 is taken as
    // Windows, 48 and 64 as OS/2.
    if (size == kInfoHeaderSize || size == 52 || size == 56 || size == 108 || size == 124) return HeaderKind::kWindows;
    if (size >= kSmallestOs2Header && size <= kLargestOs2Header) return HeaderKind::kOs2;
    Refuse("неизвестный заголовок BMP длиной " + std::to_string(size) + " байт");
}

// A field of the info header; OS/2 2.x headers may end before it (then 0).
struct InfoHeader {
    LittleEndian file;
    std::uint32_t size;
    // A field that the header cuts in two counts as absent, so bytes following the header are
    // never taken for part of it.
    std::uint32_t U16(std::size_t field) const { return field + 2 <= size ? file.U16(kFileHeaderSize + field) : 0; }
    std::uint32_t U32(std::size_t field) const { return field + 4 <= size ? file.U32(kFileHeaderSize + field) : 0; }
};

void ReadSize(const InfoHeader& info, HeaderKind kind, BmpHeader& header) {
    if (kind == HeaderKind::kOs2Core) {
        header.width = info.file.U16(kFileHeaderSize + 4);
        header.height = info.file.U16(kFileHeaderSize + 6);
    } else {
        const auto width = static_cast<std::int32_t>(info.U32(kWidthField));
        const auto height = static_cast<std::int32_t>(info.U32(kHeightField));
        // INT32_MIN has no positive counterpart in 32 bits, so the negation below would overflow.
        // A height of -480 becomes 480 rows with topDown set.
        if (width <= 0 || height == INT32_MIN) Refuse("неверный размер картинки");
        header.width = static_cast<std::uint32_t>(width);
        header.topDown = height < 0;
        header.height = height < 0 ? static_cast<std::uint32_t>(-height) : static_cast<std::uint32_t>(height);
    }
    // Catches a zero height, which the signed check lets through, and zero sizes from the 12-byte
    // header.
    if (header.width == 0 || header.height == 0) Refuse("неверный размер картинки");
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit.
    if (std::uint64_t{header.width} * header.height > kMaxPictureFilePixels) {
        Refuse("слишком большая картинка, " + std::to_string(header.width) + " x " + std::to_string(header.height) +
               " точек");
    }
}

// How the pixels are stored, from the compression and the bits per pixel.
BmpPixels PixelsOf(std::uint32_t compression, unsigned bits, HeaderKind kind) {
    const bool indexedBits = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    switch (compression) {
        case kUncompressed:
            if (indexedBits) return BmpPixels::kIndexed;
            if (bits == 24) return BmpPixels::kRgb24;
            // Plain 16 and 32-bit pixels share the bit field path; ReadMasks supplies their
            // default masks.
            if (bits == 16 || bits == 32) return BmpPixels::kBitFields;
            break;
        case kRle8:
            if (bits == 8) return BmpPixels::kRle8;
            break;
        case kRle4:
            if (bits == 4) return BmpPixels::kRle4;
            break;
        case kBitFields:
            // The same number means another compression in OS/2 files, so the header kind decides
            // before the depth is looked at.
            if (kind == HeaderKind::kOs2) Refuse("сжатие Huffman 1D не поддерживается");
            [[fallthrough]];
        case kAlphaBitFields:
            if (bits == 16 || bits == 32) return BmpPixels::kBitFields;
            break;
        case kJpegInside:
            Refuse(kind == HeaderKind::kOs2 ? "сжатие RLE24 не поддерживается" : "JPEG внутри BMP не поддерживается");
        case kPngInside: Refuse("PNG внутри BMP не поддерживается");
        default: Refuse("неизвестное сжатие " + std::to_string(compression));
    }
    // Reached by the breaks above: a known compression with a depth it does not go with.
    Refuse(std::to_string(bits) + " бит на точку при сжатии " + std::to_string(compression) + " не поддерживаются");
}

// A mask must be one run of set bits within the pixel (or empty: channel 0).
void CheckMask(std::uint32_t mask, unsigned bits) {
    // Shifting a 32-bit value by 32 is undefined, so that depth is settled first.
    const bool fits = bits == 32 || (mask >> bits) == 0;
    // An empty mask has 32 trailing zeros, which would again be a shift by 32.
    const std::uint32_t shifted = mask == 0 ? 0 : mask >> std::countr_zero(mask);
    // Adding 1 to a solid run clears it: 0x07E0 shifts to 0x3F, and 0x3F & 0x40 is 0. A gap leaves
    // a bit: 5 & 6 is 4. A full 32-bit mask wraps to 0 and passes. The pixel reader takes the
    // count of set bits as the channel's width, which needs a solid run.
    if (!fits || (shifted & (shifted + 1)) != 0) {
        Refuse("маска цвета " + std::to_string(mask) + " не поддерживается: нужна одна группа битов внутри точки");
    }
}

// The masks, and how many follow the info header (0, 3 or 4).
std::size_t ReadMasks(const InfoHeader& info, std::uint32_t compression, BmpHeader& header) {
    // The 16-bit default is 5 bits per channel, the other 8. They are set at any depth but matter
    // just for kBitFields.
    header.masks = header.bitsPerPixel == 16 ? std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F}
                                             : std::array<std::uint32_t, 3>{0xFF0000, 0x00FF00, 0x0000FF};
    if (compression != kBitFields && compression != kAlphaBitFields) return 0;
    const bool inHeader = info.size >= kHeaderSizeWithMasks;
    const std::size_t at = inHeader ? kFileHeaderSize + kMasksField : kFileHeaderSize + info.size;
    for (std::size_t i = 0; i < 3; ++i) header.masks[i] = info.file.U32(at + 4 * i);
    for (std::uint32_t mask : header.masks) CheckMask(mask, header.bitsPerPixel);
    if (header.masks == std::array<std::uint32_t, 3>{}) Refuse("все маски цвета пусты");
    if (inHeader) return 0;
    // The fourth mask is counted but not read; it still pushes back the earliest place where pixel
    // data may start.
    return compression == kAlphaBitFields ? 4 : 3;
}

// The palette: as many entries as "colours used" says (0: all 2^bits), no
// more than 2^bits, and no more than fit in front of the pixel data (OS/2
// files give a short palette only that way).
void ReadPalette(std::span<const std::uint8_t> file, const InfoHeader& info, HeaderKind kind,
                 std::uint64_t paletteStart, BmpHeader& header) {
    const bool indexed =
        header.pixels == BmpPixels::kIndexed || header.pixels == BmpPixels::kRle8 || header.pixels == BmpPixels::kRle4;
    if (!indexed) return;
    const std::uint64_t entrySize = kind == HeaderKind::kOs2Core ? 3 : 4;
    const std::uint64_t full = std::uint64_t{1} << header.bitsPerPixel;
    // Reads as 0 for a 12-byte header, which therefore asks for the full palette.
    const std::uint64_t used = info.U32(kColorsUsedField);
    std::uint64_t count = used == 0 || used > full ? full : used;
    // Needs dataOffset >= paletteStart, which the caller has checked; otherwise the unsigned
    // subtraction would wrap. For a 4-bit OS/2 1.x file with pixels at 50, the palette starts at
    // 26 and (50 - 26) / 3 leaves 8 of 16 entries. PaletteColor refuses indices past the end.
    count = std::min(count, (header.dataOffset - paletteStart) / entrySize);
    if (paletteStart + count * entrySize > file.size()) Refuse("файл обрывается внутри палитры");
    header.palette.resize(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = file.data() + paletteStart + i * entrySize;
        header.palette[i] = MakeColor(entry[2], entry[1], entry[0]);
    }
}

}  // namespace

void Refuse(const std::string& why) { throw PictureFileError(why); }

BmpHeader ReadBmpHeader(std::span<const std::uint8_t> file) {
    const LittleEndian bytes(file);
    if (file.size() < 2 || file[0] != 'B' || file[1] != 'M') Refuse("нет подписи BM в начале файла");
    // The size is read directly from the file, as InfoHeader cannot check fields until it knows
    // its size.
    const InfoHeader info{bytes, bytes.U32(kFileHeaderSize)};
    const HeaderKind kind = KindOf(info.size);
    if (file.size() < kFileHeaderSize + info.size) Refuse("файл обрывается внутри заголовка");

    BmpHeader header;
    header.dataOffset = bytes.U32(kDataOffsetField);
    ReadSize(info, kind, header);
    const bool core = kind == HeaderKind::kOs2Core;
    // The 12-byte header has 16-bit sizes, so planes and depth sit 4 bytes earlier than in the
    // longer headers.
    const std::uint32_t planes = core ? bytes.U16(kFileHeaderSize + 8) : info.U16(kPlanesField);
    header.bitsPerPixel = core ? bytes.U16(kFileHeaderSize + 10) : info.U16(kBitsField);
    const std::uint32_t compression = core ? kUncompressed : info.U32(kCompressionField);
    if (planes != 1) Refuse("число плоскостей " + std::to_string(planes) + " вместо 1");
    // Must follow the depth and precede ReadMasks: it guarantees that masks from the file are
    // checked against 16 or 32 bits.
    header.pixels = PixelsOf(compression, header.bitsPerPixel, kind);
    const bool rle = header.pixels == BmpPixels::kRle8 || header.pixels == BmpPixels::kRle4;
    // RleCanvas counts rows from the bottom and does not look at topDown.
    if (rle && header.topDown) Refuse("картинка со сжатием RLE не может храниться сверху вниз");

    const std::size_t masksAfterHeader = ReadMasks(info, compression, header);
    // With a 40-byte header and three masks this is 14 + 40 + 12 = 66.
    const std::uint64_t paletteStart = kFileHeaderSize + info.size + 4 * masksAfterHeader;
    if (header.dataOffset < paletteStart) Refuse("данные точек начинаются внутри заголовка");
    ReadPalette(file, info, kind, paletteStart, header);
    return header;
}

}  // namespace pictures
