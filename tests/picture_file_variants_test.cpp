// BMP and PNG variants read pixel for pixel as worked out by hand, and the
// damaged or unusual files that are refused rather than read wrong.
#include <gtest/gtest.h>

#include <png.h>

#include <cmath>

#include "bmp_builder.h"
#include "pictures/picture_files.h"
#include "temp_dir.h"
#include "test_colors.h"

using namespace pictures;
using namespace testing_support;

namespace {

const Bytes kRedGreenBlue = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};  // BGRA quads

// Gives the refusal's text so that a test can look for the reason in it. Only PictureFileError is
// caught: an exception of another type passes through and fails the test. A file that decodes
// gives "no error", which contains none of the expected reasons.
std::string DecodeError(const Bytes& file, PictureFormat format) {
    try {
        DecodePictureBytes(file, format);
    } catch (const pictures::PictureFileError& e) {
        return e.what();
    }
    return "no error";
}

}  // namespace

TEST(BmpReading, VariantsComeOutAsWorkedOutByHand) {
    // In RLE data a count and a value make a run, while a zero leads a code: 0 ends the line, 1
    // ends the picture, 2 moves, and 3 or more announces that many literal pixels. In the case
    // with a move, {1, 0} draws red at x 0 of the bottom line, {0, 2, 2, 0} moves from x 1 to x 3,
    // and {1, 1} draws green there. The two pixels passed over and the whole top line stay black.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<Color> pixels;  // top row first
    };
    // Palette quads are blue, green, red and an unused byte; here index 0 is black and index 1
    // white.
    const Bytes blackWhite = {0, 0, 0, 0, 255, 255, 255, 0};
    // Rows are stored bottom-up unless the height is negative: in the 1-bit case 0x40 (bits 010)
    // is the bottom row and 0xA0 (101) the top one. Channels wider or narrower than eight bits
    // scale to 255. Green 512 of 1023 in 10-10-10-2 gives 127.6, so 128; blue 64 of 127 in 7-18-7
    // gives just over 128.5, so 129. In 5-5-5 the value 15 gives 15 * 8 + 15 / 4 = 123.
    const std::vector<Case> cases = {
        {"1-bit, bottom-up, padded rows",
         Bmp(3, 2, 1, 0, blackWhite, {0x40, 0, 0, 0, 0xA0, 0, 0, 0}),
         {kWhite, kBlack, kWhite, kBlack, kWhite, kBlack}},
        {"8-bit RLE",
         Bmp(4, 2, 8, 1, kRedGreenBlue, {4, 2, 0, 0, 2, 0, 2, 1, 0, 1}),
         {kRed, kRed, kGreen, kGreen, kBlue, kBlue, kBlue, kBlue}},
        {"32-bit bit fields, top-down",
         Bmp(2, -1, 32, 3, {}, {0x56, 0x34, 0x12, 0, 0xFF, 0, 0, 0}, {0xFF0000, 0xFF00, 0xFF}),
         {MakeColor(0x12, 0x34, 0x56), kBlue}},
        {"24-bit", Bmp(1, 1, 24, 0, {}, {0x30, 0x20, 0x10, 0}), {MakeColor(0x10, 0x20, 0x30)}},
        {"5-5-5: each channel widened by repeating its top bits",
         Bmp(3, 1, 16, 0, {}, {0xFF, 0x7F, 0x21, 0x04, 0xEF, 0x3D, 0, 0}),
         {kWhite, MakeColor(8, 8, 8), MakeColor(123, 123, 123)}},
        {"32-bit 10-10-10-2: wide channels rounded",
         Bmp(1, 1, 32, 3, {}, {0x00, 0x00, 0xF8, 0x3F}, {0x3FF00000, 0x000FFC00, 0x000003FF}),
         {MakeColor(255, 128, 0)}},
        {"32-bit 11-11-10",
         Bmp(2, 1, 32, 3, {}, {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x80}, {0xFFE00000, 0x001FFC00, 0x000003FF}),
         {kWhite, MakeColor(128, 0, 0)}},
        {"16-bit 3-10-3",
         Bmp(2, 1, 16, 3, {}, {0x01, 0x80, 0xF8, 0x1F}, {0xE000, 0x1FF8, 0x0007}),
         {MakeColor(146, 0, 36), kGreen}},
        {"32-bit 7-18-7",
         Bmp(1, 1, 32, 3, {}, {0x40, 0x00, 0x00, 0xFE}, {0xFE000000, 0x01FFFF80, 0x0000007F}),
         {MakeColor(255, 0, 129)}},
        {"OS/2 1.x with a palette of two entries",
         Os2Bmp(3, 1, 8, {0, 0, 255, 0, 255, 0}, {1, 0, 1, 0}),
         {kGreen, kRed, kGreen}},
        {"RLE8: pixels skipped by a move and by early line and picture ends are black",
         Bmp(4, 2, 8, 1, kRedGreenBlue, {1, 0, 0, 2, 2, 0, 1, 1, 0, 0, 0, 1}),
         {kBlack, kBlack, kBlack, kBlack, kRed, kBlack, kBlack, kGreen}},
        {"RLE8 that ends with the last pixel, without its end code",
         Bmp(2, 1, 8, 1, kRedGreenBlue, {2, 2}),
         {kBlue, kBlue}},
        {"RLE4 runs alternate nibbles; literal nibbles padded to even bytes",
         Bmp(6, 1, 4, 2, kRedGreenBlue, {3, 0x12, 0, 3, 0x20, 0x10, 0, 1}),
         {kGreen, kBlue, kGreen, kBlue, kRed, kGreen}},
        {"RLE8 lines written up to the stride of 4 pixels, as a common image tool writes them: the rest dropped",
         Bmp(3, 2, 8, 1, kRedGreenBlue, {3, 1, 1, 0, 0, 0, 0, 4, 2, 2, 2, 0, 0, 0, 0, 1}),
         {kBlue, kBlue, kBlue, kGreen, kGreen, kGreen}},
        {"RLE4 lines written up to the stride of 8 pixels",
         Bmp(6, 1, 4, 2, kRedGreenBlue, {0, 8, 0x12, 0x12, 0x10, 0x00, 0, 0, 0, 1}),
         {kGreen, kBlue, kGreen, kBlue, kGreen, kRed}},
    };
    // Comparing the whole pixel list checks row order and dropped padding as well as the colours,
    // since one pixel too many or too few makes the vectors unequal.
    for (const Case& c : cases) {
        EXPECT_EQ(DecodePictureBytes(c.file, PictureFormat::Bmp).pixels(), c.pixels) << c.what;
    }
}

TEST(BmpReading, FilesThatCannotBeReadRightAreRefusedSayingWhy) {
    Bytes twoPlanes = Bmp(1, 1, 24, 0, {}, {1, 2, 3, 0});
    // Offset 26 is the low byte of the plane count: 14 bytes of file header, then the header size,
    // width and height at 4 bytes each.
    twoPlanes[26] = 2;
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"palette index out of range",
         Bmp(2, 1, 8, 0, Bytes(kRedGreenBlue.begin(), kRedGreenBlue.begin() + 8), {1, 5, 0, 0}),
         "номер цвета 5 за пределами палитры из 2 цветов"},
        {"RLE8 run past the line's stride", Bmp(4, 1, 8, 1, kRedGreenBlue, {5, 0, 0, 1}),
         "выходят за пределы картинки"},
        {"RLE8 run past the stride of a narrower line", Bmp(3, 1, 8, 1, kRedGreenBlue, {5, 0, 0, 1}),
         "выходят за пределы картинки"},
        {"RLE4 run past the line's stride", Bmp(6, 1, 4, 2, kRedGreenBlue, {9, 0x12, 0, 1}),
         "выходят за пределы картинки"},
        {"RLE move past the picture", Bmp(4, 1, 8, 1, kRedGreenBlue, {0, 2, 0, 1, 1, 0, 0, 1}),
         "выходят за пределы картинки"},
        {"RLE stored top-down", Bmp(4, -1, 8, 1, kRedGreenBlue, {4, 0, 0, 1}), "сверху вниз"},
        {"RLE stream cut short", Bmp(4, 2, 8, 1, kRedGreenBlue, {4, 0}), "обрывается"},
        {"RLE literal cut short", Bmp(4, 1, 8, 1, kRedGreenBlue, {0, 4, 0, 1}), "обрывается"},
        {"rows cut short", Bmp(2, 2, 24, 0, {}, {1, 2, 3, 4, 5, 6, 0, 0, 7}), "обрывается"},
        {"mask of two runs of bits", Bmp(1, 1, 16, 3, {}, {0, 0}, {0xF00F, 0x0F00, 0x00F0}), "маска"},
        {"64 bits per pixel", Bmp(1, 1, 64, 0, {}, Bytes(8, 0)), "64 бит на точку"},
        {"two planes", twoPlanes, "число плоскостей 2"},
        {"JPEG inside", Bmp(1, 1, 24, 4, {}, Bytes(4, 0)), "JPEG внутри BMP"},
        {"unknown header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         "неизвестный заголовок"},
    };
    for (const Case& c : cases) {
        // The reason is searched for inside the message, so the wording around it may change. The
        // second decoding runs only when the check fails, to print what came instead.
        EXPECT_NE(DecodeError(c.file, PictureFormat::Bmp).find(c.reason), std::string::npos)
            << c.what << ": " << DecodeError(c.file, PictureFormat::Bmp);
    }
}

namespace {

// A PNG written directly with libpng, for the kinds this program never writes.
struct PngLayout {
    // The tests fill this struct by position, so a field added or moved here shifts the values in
    // each of their initialisers.
    std::uint32_t width;
    std::uint32_t height;
    int bitDepth;
    int colorType;
    int interlace;
    Bytes rows;  // all rows, packed as the colour type and depth say
    std::vector<png_color> palette;
    // Alpha for the first palette entries; entries past the end of this list are opaque, as PNG
    // defines tRNS.
    Bytes paletteAlpha;
    png_color_16 key{};  // the tRNS colour, used when `keyed`
    bool keyed = false;
};

// libpng calls this for each piece of output. The pointer it hands back is the one given to
// png_set_write_fn, so that must be a Bytes that lives until the writing ends.
void AppendToBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Follows the order libpng needs: the header fields first, then the palette, then the transparency
// that refers to it, and only then png_write_info, which writes these chunks out before the pixel
// data.
Bytes WritePng(const PngLayout& layout) {
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendToBytes, nullptr);
    png_set_check_for_invalid_index(png, -1);  // a palette index past the palette may be written
    png_set_IHDR(png, info, layout.width, layout.height, layout.bitDepth, layout.colorType, layout.interlace,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!layout.palette.empty())
        png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
    if (!layout.paletteAlpha.empty()) {
        png_set_tRNS(png, info, layout.paletteAlpha.data(), static_cast<int>(layout.paletteAlpha.size()), nullptr);
    }
    if (layout.keyed) png_set_tRNS(png, info, nullptr, 0, &layout.key);
    png_write_info(png, info);
    std::vector<png_bytep> rows(layout.height);
    // Rows must be of equal length and the height above zero. The 3 x 3 palette picture below has
    // 3 bytes, so 1 per row: 00011000 holds the two-bit indices 0, 1, 2 and two bits of padding.
    const std::size_t rowBytes = layout.rows.size() / layout.height;
    // The cast is there because libpng's row pointers are not const. The rows are complete ones
    // even for an interlaced file: png_write_image makes the Adam7 passes from them itself.
    for (std::uint32_t y = 0; y < layout.height; ++y)
        rows[y] = const_cast<png_bytep>(layout.rows.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// PNG stores 16-bit samples high byte first, whatever the machine's own order.
void Put16BigEndian(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

// 65535 / 257 is exactly 255, so this is the nearest 8-bit value rather than the high byte: 0x12FF
// is 4863, and 4863 / 257 = 18.9 gives 19, where the high byte alone is 18.
std::uint8_t Scaled16(std::uint16_t value) { return static_cast<std::uint8_t>(std::lround(value / 257.0)); }

}  // namespace

TEST(PngReading, SixteenBitColourKeysAreComparedAtFullDepth) {
    // The key, a colour that differs from it only in the low byte of red,
    // red, and the key again.
    const std::uint16_t key[3] = {0x1234, 0x5678, 0x9ABC};
    const std::uint16_t near[3] = {0x12FF, 0x5678, 0x9ABC};
    const std::uint16_t red[3] = {0xFFFF, 0, 0};
    // The rows stay empty here and are filled below; the final true turns on the colour key.
    PngLayout layout{4, 1, 16, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, {}, {}, {}, {}, true};
    for (const auto* pixel : {key, near, red, key}) {
        for (int c = 0; c < 3; ++c) Put16BigEndian(layout.rows, pixel[c]);
    }
    layout.key.red = key[0];
    layout.key.green = key[1];
    layout.key.blue = key[2];
    std::vector<bool> transparent;
    const Bitmap bitmap = DecodePictureBytes(WritePng(layout), PictureFormat::Png, &transparent);
    // Were the colours cut to their high bytes before the comparison, the second pixel would match
    // the key too, as 12 56 9A, and be flagged transparent.
    EXPECT_EQ(transparent, (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(bitmap.pixels(),
              (std::vector<Color>{MakeColor(Scaled16(0x1234), Scaled16(0x5678), Scaled16(0x9ABC)),
                                  MakeColor(Scaled16(0x12FF), Scaled16(0x5678), Scaled16(0x9ABC)), kRed,
                                  MakeColor(Scaled16(0x1234), Scaled16(0x5678), Scaled16(0x9ABC))}));
}

TEST(PngReading, InterlacedPaletteWithAlphaAndGreyKinds) {
    // Two bits per index and Adam7 together: the reader has to put pixels from several passes back
    // in place before the palette and its alpha apply.
    PngLayout palette{3, 3, 2, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_ADAM7, {}, {}, {}, {}, false};
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    palette.paletteAlpha = {255, 0};                      // entry 1 transparent
    palette.rows = {0b00011000, 0b10000100, 0b01100000};  // 0 1 2 / 2 0 1 / 1 2 0
    std::vector<bool> transparent;
    const Bitmap colours = DecodePictureBytes(WritePng(palette), PictureFormat::Png, &transparent);
    EXPECT_EQ(colours.pixels(), (std::vector<Color>{kRed, kGreen, kBlue, kBlue, kRed, kGreen, kGreen, kBlue, kRed}));
    EXPECT_EQ(transparent, (std::vector<bool>{false, true, false, false, false, true, true, false, false}));

    // The byte 0x0F is two 4-bit samples, 0 and 15, and 15 is full white at this depth.
    PngLayout grey{2, 1, 4, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, {0x0F}, {}, {}, {}, false};
    // The vector still holds nine flags from the picture before; the check below expects exactly
    // two, so the decoder must replace the contents and not add to them.
    const Bitmap greys = DecodePictureBytes(WritePng(grey), PictureFormat::Png, &transparent);
    EXPECT_EQ(greys.pixels(), (std::vector<Color>{kBlack, kWhite}));
    EXPECT_EQ(transparent, (std::vector<bool>{false, false}));  // no alpha: every pixel opaque
}

// The message is compared whole and is the same text that the BMP test looks for.
TEST(PngReading, APaletteIndexPastThePaletteIsRefusedAsInABmp) {
    for (int depth : {8, 4}) {
        PngLayout layout{3, 1, depth, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, {}, {}, {}, {}, false};
        layout.palette = {{255, 0, 0}, {0, 255, 0}};
        // The same indices 0, 1, 5 at both depths: one byte each at 8 bits, and at 4 bits two to a
        // byte, with the last nibble as padding.
        layout.rows = depth == 8 ? Bytes{0, 1, 5} : Bytes{0x01, 0x50};
        EXPECT_EQ(DecodeError(WritePng(layout), PictureFormat::Png), "номер цвета 5 за пределами палитры из 2 цветов")
            << depth;
    }
}

TEST(PngReading, ATinyFileDeclaringAHugeChunkIsRefusedAtOnce) {
    const Bytes small = pictures::EncodePictureBytes(Bitmap(1, 1), PictureFormat::Png);
    // IHDR takes 25 bytes: 4 of length, 4 of type, 13 of data and 4 of checksum.
    constexpr std::size_t kAfterHeader = 8 + 25;  // signature, IHDR
    for (const char* chunk : {"iTXt", "zTXt", "tEXt", "sPLT", "pCAL", "sCAL", "iCCP"}) {
        Bytes file(small.begin(), small.begin() + kAfterHeader);
        // The length field is big-endian, so these bytes declare 0x40000000, which is still below
        // the largest length PNG allows. Only 20 bytes of data follow, so the reader must report
        // the file as cut short.
        for (std::uint8_t byte : {0x40, 0x00, 0x00, 0x00}) file.push_back(byte);  // 1 GB
        file.insert(file.end(), chunk, chunk + 4);
        file.insert(file.end(), 20, 'x');
        EXPECT_NE(DecodeError(file, PictureFormat::Png).find("обрывается"), std::string::npos)
            << chunk << ": " << DecodeError(file, PictureFormat::Png);
    }
}
