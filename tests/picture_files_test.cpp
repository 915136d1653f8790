/*
 * Checks the picture readers and writers against outside references: libpng's own output for PNG
 * files, zlib for the checksum, and JPEG files made directly with libjpeg. Most tests put bytes or
 * a bitmap into a temporary folder and read them back by file name, while the tests of cut and
 * lengthened JPEGs decode from memory. Lossy results are compared within a tolerance, lossless
 * ones exactly. The last tests cover how loading treats transparency and how a bitmap behaves at
 * and beyond its edges.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

#include "bmp_builder.h"
#include "picture_io/load_picture.h"
#include "pictures/adler32.h"
#include "pictures/cmyk_color.h"
#include "pictures/picture_files.h"
#include "pictures/png_row_writer.h"
#include "platform/file_error.h"
#include "temp_dir.h"
#include "test_colors.h"

using namespace pictures;
using namespace testing_support;

namespace {

// A JPEG written directly with libjpeg, for the variants this program never writes.
Bytes LibjpegFile(int components, J_COLOR_SPACE space, bool progressive, const Bytes& pixel, int side) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so a wrong call here stops
    // the test program instead of returning half a file.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* output = nullptr;
    unsigned long size = 0;
    // With a null pointer given, libjpeg allocates the buffer itself and enlarges it as needed.
    // `output` and `size` are dependable only after jpeg_finish_compress.
    jpeg_mem_dest(&info, &output, &size);
    info.image_width = static_cast<JDIMENSION>(side);
    info.image_height = static_cast<JDIMENSION>(side);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults depend on in_color_space, so that is set first, and they would undo a scan
    // script, so the progression comes after them.
    jpeg_set_defaults(&info);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    Bytes row;
    // One row serves for the whole picture, which is therefore a single flat colour. `pixel` must
    // hold exactly `components` bytes, or the row would not match the width libjpeg reads from it.
    for (int x = 0; x < side; ++x) row.insert(row.end(), pixel.begin(), pixel.end());
    while (info.next_scanline < info.image_height) {
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(output, output + size);
    jpeg_destroy_compress(&info);
    // jpeg_destroy_compress releases only the library's own memory. The output buffer belongs to
    // the caller and came from malloc, hence free, after the bytes were copied out.
    std::free(output);
    return bytes;
}

// Each channel is held to the tolerance by itself, so errors in two channels cannot cancel out.
// The default of 6 allows for JPEG loss: 200 against 206 passes, 200 against 207 does not.
bool Near(Color a, Color b, int tolerance = 6) {
    return std::abs(pictures::RedOf(a) - pictures::RedOf(b)) <= tolerance &&
           std::abs(pictures::GreenOf(a) - pictures::GreenOf(b)) <= tolerance &&
           std::abs(pictures::BlueOf(a) - pictures::BlueOf(b)) <= tolerance;
}

// Gives the message of the failure as text. A file that reads without trouble gives "no error",
// which contains no file name and so fails the callers' searches for one.
std::string ReadError(const std::filesystem::path& path) {
    try {
        ReadPictureFile(path);
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// The reference for the PNG writer: libpng itself writing the same 8-bit
// rows at compression level 1, with its own filter search or no filter.
class LibpngWriter {
public:
    LibpngWriter(std::uint32_t width, std::uint32_t height, bool withAlpha, bool filtered) {
        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        info_ = png_create_info_struct(png_);
        // libpng keeps the address of out_ and hands it to Append at each write, so the object
        // must stay where it is; that is why copying is deleted below.
        png_set_write_fn(png_, &out_, Append, nullptr);
        png_set_compression_level(png_, 1);
        // Left alone, libpng tries all filters on 8-bit RGB and RGBA rows and picks one per row,
        // so only the unfiltered case needs a setting.
        if (!filtered) png_set_filter(png_, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_IHDR(png_, info_, width, height, 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png_, info_);
    }
    ~LibpngWriter() { png_destroy_write_struct(&png_, &info_); }
    LibpngWriter(const LibpngWriter&) = delete;
    LibpngWriter& operator=(const LibpngWriter&) = delete;

    void AddRow(Bytes samples) { png_write_row(png_, samples.data()); }
    // To be called once, after as many AddRow calls as the height given to the constructor;
    // png_write_end flushes what is left and adds the closing chunk.
    Bytes Finish() {
        png_write_end(png_, nullptr);
        return out_;
    }

private:
    static void Append(png_structp png, png_bytep data, png_size_t length) {
        auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
        out->insert(out->end(), data, data + length);
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Bytes out_;
};

}  // namespace

TEST(PictureFiles, AFileIsReadByItsExtensionInAnyLetterCase) {
    // The variants themselves are worked out in picture_file_variants_test.cpp.
    TempDir dir;
    // BMP stores a 24-bit pixel as blue, green, red and pads each row to four bytes, so 30 20 10
    // 00 is one pixel of red 10h, green 20h, blue 30h.
    WriteFile(dir / "in.BMP", Bmp(1, 1, 24, 0, {}, {0x30, 0x20, 0x10, 0}));
    EXPECT_EQ(ReadPictureFile(dir / "in.BMP").pixels(), std::vector<Color>{MakeColor(0x10, 0x20, 0x30)});
}

TEST(PictureFiles, WritesTwentyFourBitBmpAndExactPng) {
    TempDir dir;
    Bitmap bitmap(3, 2, kRed);
    // A corner pixel with three different channel values shows up swapped channels, and rows or
    // columns written in reverse, which a plain red picture would hide.
    bitmap.SetPixel(2, 1, MakeColor(1, 2, 3));
    WritePictureFile(dir / "out.bmp", bitmap);
    WritePictureFile(dir / "out.png", bitmap);
    // The 14-byte file header is followed by the info header, whose bit depth lies 14 bytes in: 14
    // + 14 = 28.
    EXPECT_EQ(ReadFile(dir / "out.bmp")[28], 24);
    EXPECT_EQ(ReadPictureFile(dir / "out.bmp"), bitmap);
    EXPECT_EQ(ReadPictureFile(dir / "out.png"), bitmap);
}

// The PNG writer gives the bytes libpng writes for the same rows: each
// row's filter, chosen here sixteen bytes at a time with the ends byte by
// byte, is the one libpng's own search picks, whatever the rows hold
// (noise, gradients, blocks, near-ties, steps), however narrow or short
// the picture (the smaller windows of small pictures) and however many
// IDAT chunks its data fills; unfiltered too.
TEST(PictureFiles, PngFilesAreTheBytesLibpngWritesForTheSameRows) {
    // A generator with a fixed seed makes the same pictures on every run, so a failure can be
    // repeated.
    std::uint32_t state = 7;
    const auto random = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state >> 16);
    };
    // The compiler may evaluate the three calls in any order, which does no harm: both writers are
    // given the same finished row.
    const auto noise = [&](std::uint32_t, std::uint32_t) { return MakeColor(random(), random(), random()); };
    const auto gradient = [](std::uint32_t x, std::uint32_t y) {
        return MakeColor(static_cast<std::uint8_t>(x * 3 + y * 5), static_cast<std::uint8_t>(x * 7),
                         static_cast<std::uint8_t>(y * 2 + x));
    };
    const auto blocks = [](std::uint32_t x, std::uint32_t y) {
        // Tiles of 4 x 3 pixels in five shades from 0 to 240. At x = 9, y = 4 this is (2 + 1) % 5
        // * 60 = 180.
        const auto shade = static_cast<std::uint8_t>((x / 4 + y / 3) % 5 * 60);
        return MakeColor(shade, static_cast<std::uint8_t>(255 - shade), 40);
    };
    const auto nearTies = [&](std::uint32_t, std::uint32_t) {
        const auto grey = static_cast<std::uint8_t>(128 + random() % 3);
        return MakeColor(grey, grey, grey);
    };
    // Steps across and down, with a little noise: Paeth's three-way ties.
    const auto steps = [&](std::uint32_t x, std::uint32_t y) {
        const auto value = static_cast<std::uint8_t>((x / 3) * 20 + (y / 2) * 30 + random() % 2);
        return MakeColor(value, static_cast<std::uint8_t>(value / 2), static_cast<std::uint8_t>(255 - value));
    };
    const std::vector<std::function<Color(std::uint32_t, std::uint32_t)>> kinds = {noise, gradient, blocks, nearTies,
                                                                                   steps};
    // Five RGB pixels are 15 bytes, less than one step of sixteen; seventeen are 51 bytes, three
    // steps and three bytes over.
    for (const auto& [width, height] :
         {std::pair{1u, 1u}, {1u, 5u}, {5u, 1u}, {2u, 3u}, {17u, 9u}, {33u, 20u}, {100u, 7u}, {300u, 60u}}) {
        for (std::size_t kind = 0; kind < kinds.size(); ++kind) {
            for (const bool withAlpha : {false, true}) {
                for (const PngFilters filters : {PngFilters::kChosenPerRow, PngFilters::kNone}) {
                    PngRowWriter ours(width, height, withAlpha, filters);
                    LibpngWriter reference(width, height, withAlpha, filters == PngFilters::kChosenPerRow);
                    std::vector<Color> row(width);
                    // A vector of bool packs its flags into bits and has no array of bool to point
                    // to. The array starts uninitialised, but each flag is set before the row is
                    // handed over.
                    const std::unique_ptr<bool[]> transparent(new bool[width]);
                    for (std::uint32_t y = 0; y < height; ++y) {
                        Bytes samples;
                        for (std::uint32_t x = 0; x < width; ++x) {
                            row[x] = kinds[kind](x, y);
                            transparent[x] = withAlpha && random() % 4 == 0;
                            samples.insert(samples.end(), {RedOf(row[x]), GreenOf(row[x]), BlueOf(row[x])});
                            // A transparent pixel keeps its colour samples and only its alpha
                            // becomes 0, so the equality below also demands that the writer does
                            // not clear the colour.
                            if (withAlpha) samples.push_back(transparent[x] ? 0 : 255);
                        }
                        ours.AddRow(row, {transparent.get(), width});
                        reference.AddRow(samples);
                    }
                    EXPECT_EQ(ours.Finish(), reference.Finish())
                        << width << " x " << height << ", kind " << kind << (withAlpha ? ", with alpha" : "")
                        << (filters == PngFilters::kNone ? ", unfiltered" : "");
                }
            }
        }
    }
}

// The checksum that ends each PNG's zlib stream is zlib's own, whatever
// the length (blocks of 16, the tail, the reductions every 5,552 bytes)
// and when continued from an earlier part.
TEST(PictureFiles, Adler32IsZlibs) {
    std::uint32_t state = 3;
    Bytes bytes(70000);
    for (std::uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        // Many bytes of 255 among the noise push the running sums up faster than plain noise
        // would.
        b = state % 7 == 0 ? 255 : static_cast<std::uint8_t>(state >> 16);
    }
    // 5,552 is the longest run of bytes whose sums cannot overflow 32 bits, so the sizes lie just
    // below, at and above it, and at twice it. Length 0 must give the starting value 1.
    for (const std::size_t size : {0u, 1u, 15u, 16u, 17u, 5551u, 5552u, 5553u, 11104u, 70000u}) {
        const std::span<const std::uint8_t> part(bytes.data(), size);
        EXPECT_EQ(Adler32(part), adler32(1, part.data(), static_cast<uInt>(size))) << size;
        // For size 1 the first part is empty and the second continues from the starting value; for
        // 16 the parts are 5 and 11 bytes, neither of them a whole block.
        const std::uint32_t first = Adler32(part.first(size / 3));
        EXPECT_EQ(Adler32(part.subspan(size / 3), first), adler32(1, part.data(), static_cast<uInt>(size))) << size;
    }
    const Bytes full(20000, 255);  // the largest sums
    EXPECT_EQ(Adler32(full), adler32(1, full.data(), static_cast<uInt>(full.size())));
}

TEST(PictureFiles, JpegRoundTripIsBaselineAndClose) {
    TempDir dir;
    Bitmap bitmap(32, 16, kRed);
    for (std::uint32_t y = 0; y < 16; ++y) {
        // The colours meet at x = 16, a block boundary for 8 and 16 pixel blocks alike, so no
        // block mixes them, and the pixels checked later lie well away from the edge.
        for (std::uint32_t x = 16; x < 32; ++x) bitmap.SetPixel(x, y, kBlue);
    }
    WritePictureFile(dir / "out.jpg", bitmap);
    const Bytes bytes = ReadFile(dir / "out.jpg");
    // Within coded scan data an FF byte is followed by 00 or a restart marker, so picture data
    // cannot be mistaken for the frame markers looked for here.
    auto hasMarker = [&](std::uint8_t marker) {
        for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
            if (bytes[i] == 0xFF && bytes[i + 1] == marker) return true;
        }
        return false;
    };
    EXPECT_TRUE(hasMarker(0xC0));   // baseline frame
    EXPECT_FALSE(hasMarker(0xC2));  // not progressive
    const Bitmap back = ReadPictureFile(dir / "out.jpg");
    ASSERT_EQ(back.width(), 32u);
    ASSERT_EQ(back.height(), 16u);
    EXPECT_TRUE(Near(back.Pixel(4, 4), kRed, 12));
    EXPECT_TRUE(Near(back.Pixel(28, 12), kBlue, 12));
}

TEST(PictureFiles, GreyscaleCmykAndProgressiveJpegComeOutAsRgb) {
    struct Case {
        const char* what;
        Bytes file;
        Color expected;
    };
    // The CMYK pixel is inverted, 255 meaning no ink: no cyan, full magenta, full yellow and no
    // black make red.
    const std::vector<Case> cases = {
        {"greyscale", LibjpegFile(1, JCS_GRAYSCALE, false, {128}, 8), MakeColor(128, 128, 128)},
        {"progressive", LibjpegFile(3, JCS_RGB, true, {10, 200, 30}, 16), MakeColor(10, 200, 30)},
        {"Adobe CMYK", LibjpegFile(4, JCS_CMYK, false, {255, 0, 0, 255}, 8), kRed},
    };
    TempDir dir;
    for (const Case& c : cases) {
        WriteFile(dir / "in.jpeg", c.file);
        const Bitmap bitmap = ReadPictureFile(dir / "in.jpeg");
        EXPECT_TRUE(Near(bitmap.Pixel(3, 3), c.expected, 8)) << c.what << " " << std::hex << bitmap.Pixel(3, 3);
    }
}

TEST(PictureFiles, CmykIsConvertedWithRoundingAsCommonReadersDo) {
    // Inverted CMYK, as libjpeg gives it: 255 is no ink.
    EXPECT_EQ(pictures::CmykToColor(200, 100, 50, 130), MakeColor(102, 51, 25));  // 101.96, 50.98, 25.49
    EXPECT_EQ(pictures::CmykToColor(255, 0, 255, 255), MakeColor(255, 0, 255));
    EXPECT_EQ(pictures::CmykToColor(128, 128, 128, 0), pictures::kBlack);
}

TEST(PictureFiles, AJpegMissingOnlyItsEndMarkerIsWholeButOneMissingAScanIsRefused) {
    for (bool progressive : {false, true}) {
        Bytes file = LibjpegFile(3, JCS_RGB, progressive, {10, 200, 30}, 16);
        const Bitmap whole = DecodePictureBytes(file, PictureFormat::Jpeg);
        // Makes sure that the two bytes about to be cut are the end marker and nothing of the
        // picture data.
        ASSERT_EQ(Bytes(file.end() - 2, file.end()), (Bytes{0xFF, 0xD9}));
        file.resize(file.size() - 2);
        EXPECT_EQ(DecodePictureBytes(file, PictureFormat::Jpeg), whole) << progressive;
    }
    // A progressive file cut right before its last scan: every scan present
    // is complete, but the picture is not.
    Bytes file = LibjpegFile(3, JCS_RGB, true, {10, 200, 30}, 16);
    // The loop runs to the end so that the last start-of-scan marker, FF DA, wins. The cut falls
    // right before it and takes the end marker away as well.
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i;
    }
    file.resize(lastScan);
    EXPECT_THROW(DecodePictureBytes(file, PictureFormat::Jpeg), PictureFileError);
}

TEST(PictureFiles, AJpegOfTooManyScansIsRefused) {
    // The last scan repeated: the library warns of the progression and goes
    // on, pass after pass over the whole picture.
    const Bytes file = LibjpegFile(3, JCS_RGB, true, {10, 200, 30}, 16);
    std::size_t lastScan = 0;
    for (std::size_t i = 0; i + 1 < file.size(); ++i) {
        if (file[i] == 0xFF && file[i + 1] == 0xDA) lastScan = i;
    }
    // Runs from the start-of-scan marker up to the end marker, which is left out so that copies
    // can follow one another. Huffman tables defined earlier in the file stay in force for the
    // copies.
    const Bytes scan(file.begin() + static_cast<std::ptrdiff_t>(lastScan), file.end() - 2);
    auto withScans = [&](int repeats) {
        Bytes bytes(file.begin(), file.end() - 2);
        for (int i = 0; i < repeats; ++i) bytes.insert(bytes.end(), scan.begin(), scan.end());
        bytes.insert(bytes.end(), {0xFF, 0xD9});
        return bytes;
    };
    // The repeats come on top of the file's own scans, so 400 and 600 lie clearly on either side
    // of the limit of 500 without counting those.
    EXPECT_NO_THROW(DecodePictureBytes(withScans(400), PictureFormat::Jpeg));
    try {
        DecodePictureBytes(withScans(600), PictureFormat::Jpeg);
        // Reached only if the decoder accepted the file; without this line such a run would pass,
        // since the message is checked only in the handler.
        ADD_FAILURE() << "read";
    } catch (const PictureFileError& e) {
        EXPECT_STREQ(e.what(), "слишком много проходов (сканов): больше 500");
    }
}

TEST(PictureFiles, DamagedFilesGiveAClearErrorNamingTheFile) {
    TempDir dir;
    Bitmap bitmap(16, 16, kRed);
    WritePictureFile(dir / "good.jpg", bitmap);
    Bytes jpeg = ReadFile(dir / "good.jpg");
    jpeg.resize(jpeg.size() / 2);
    // The header claims 10,000,000,000 pixels, more than 32 bits can count, with three bytes of
    // data behind it.
    const Bytes absurd = Bmp(100000, 100000, 24, 0, {}, {1, 2, 3});
    const Bytes tooLarge = Bmp(4259901, 6, 24, 0, {}, Bytes(200, 0x9F));  // 25 million pixels
    const std::vector<std::pair<std::string, Bytes>> files = {
        {"cut.jpg", jpeg},
        {"garbage.bmp", Bytes(100, 0x42)},
        {"absurd.bmp", absurd},
        {"empty.png", {}},
        {"garbage.jpg", Bytes(100, 0x42)},
        {"truncated.bmp", Bytes(absurd.begin(), absurd.begin() + 30)},
        {"too-large.bmp", tooLarge},
    };
    for (const auto& [name, bytes] : files) {
        WriteFile(dir / name, bytes);
        const std::string error = ReadError(dir / name);
        EXPECT_NE(error.find(name), std::string::npos) << name << ": " << error;
    }
    // No picture.gif was written, yet the message is expected to name it; the absent PNG below
    // gives a fixed text without its name.
    EXPECT_NE(ReadError(dir / "picture.gif").find("picture.gif"), std::string::npos);
    EXPECT_EQ(ReadError(dir / "absent.png"), "File not found");
}

// Pixels that reduce to the marker 0x0001: a JPEG has no transparency, so
// they stay opaque unless a colour is named; a BMP keeps the convention
// that export writes transparent pixels as (0, 0, 8).
TEST(LoadPicture, AJpegIsOpaqueUnlessAColourIsNamedWhileABmpKeepsTheMarkerConvention) {
    TempDir dir;
    // Blue 10 loses its low three bits on the way to 16-bit colour: 10 >> 3 = 1, the same result
    // as for blue 8.
    const Bitmap dark(8, 8, MakeColor(0, 0, 10));
    pictures::WritePictureFile(dir / "dark.jpg", dark);
    pictures::WritePictureFile(dir / "dark.bmp", dark);
    // Counts transparent pixels after encoding to C10 and decoding again, so it sees what the
    // stored picture holds, not just what loading reported. 64 is the whole 8 x 8 picture.
    const auto transparentPixels = [&](const char* name, std::optional<pictures::Color> colour) {
        const auto loaded = picture_io::LoadPictureWithTransparency(dir / name);
        const auto flags =
            codec::DecodePictureWithTransparency(picture_io::EncodeLoadedPicture(loaded, colour)).transparent;
        return std::count(flags.begin(), flags.end(), true);
    };
    EXPECT_EQ(transparentPixels("dark.jpg", std::nullopt), 0);
    EXPECT_EQ(transparentPixels("dark.bmp", std::nullopt), 64);
    EXPECT_EQ(transparentPixels("dark.jpg", MakeColor(0, 0, 10)), 64);
}

TEST(LoadPicture, DecodesC10FilesAndReadsOthersByExtension) {
    TempDir dir;
    WriteFile(dir / "Img1.C10", {9, 2, 1, 0, 0, 0, 0x41, 0, 0x41, 1, 0x41, 1, 3, 0, 1, 0});
    const Bitmap plain = picture_io::LoadPictureWithTransparency(dir / "Img1.C10").bitmap;
    EXPECT_EQ(plain.Pixel(0, 0), MakeColor(0, 0, 8));
    // The same pixel now takes the named colour in place of (0, 0, 8). 252 is the highest green of
    // a six-bit channel, 63 * 4.
    EXPECT_EQ(picture_io::LoadPictureWithTransparency(dir / "Img1.C10", kGreen).bitmap.Pixel(0, 0),
              MakeColor(0, 252, 0));
    WriteFile(dir / "short.c10", {9, 5});
    EXPECT_THROW(picture_io::LoadPictureWithTransparency(dir / "short.c10"), std::runtime_error);
}

TEST(Bitmap, ReadsOutsideGiveNoColorAndResizingCropsOrExtendsWithWhite) {
    Bitmap bitmap(2, 2, kRed);
    bitmap.SetPixel(1, 1, kBlue);
    // Column 2 is the first one past a width of 2, and -1 checks that a negative coordinate is not
    // taken for a large valid one.
    EXPECT_EQ(bitmap.Pixel(2, 0), kNoColor);
    EXPECT_EQ(bitmap.Pixel(-1, 0), kNoColor);
    // Widening lengthens each row, so the blue pixel stays at (1, 1) only if the rows are laid out
    // anew; the added column and row must come out white.
    bitmap.SetWidth(3);
    bitmap.SetHeight(3);
    EXPECT_EQ(bitmap.Pixel(1, 1), kBlue);
    EXPECT_EQ(bitmap.Pixel(2, 0), kWhite);
    EXPECT_EQ(bitmap.Pixel(0, 2), kWhite);
    bitmap.SetWidth(1);
    bitmap.SetHeight(1);
    // Comparing the whole pixel list also shows that the cropped pixels are gone, not merely out
    // of reach.
    EXPECT_EQ(bitmap.pixels(), std::vector<Color>{kRed});
}
