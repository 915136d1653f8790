// PNG written here, row by row, through zlib: byte for byte the file that
// libpng writes for the same rows with compression level 1 and its filter
// search (or no filter), so that exports and previews keep their bytes.
//
//   signature  89 50 4E 47 0D 0A 1A 0A
//   chunk      length (u32, big-endian), type (4 letters), data,
//              CRC-32 of type and data (u32, big-endian)
//   IHDR       width, height (u32 each), bit depth 8, colour type 2 (RGB)
//              or 6 (RGBA), compression 0, filter 0, interlace 0
//   IDAT       the zlib stream of the rows, each led by its filter byte,
//              cut into chunks of 8,192 bytes (the last one shorter)
//   IEND       no data
//
// libpng's zlib settings: level 1, memory level 8, the filtered strategy
// once rows may be filtered; the window as large as 15 bits or, for a
// picture of at most 16,384 bytes, the smallest that holds it with zlib's
// 262 bytes of lookahead, and the stream's header then names the smallest
// window that holds the picture alone. zlib makes the raw deflate data;
// its header and its Adler-32 checksum are written here (the checksum
// sixteen bytes at a time), the same bytes zlib would write.
#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "adler32.h"
#include "picture_codecs.h"
#include "picture_files.h"
#include "png_row_filter.h"
#include "png_row_writer.h"

namespace pictures {
namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr int kCompressionLevel = 1;  // pictures here are small, or large and plain
constexpr int kMemoryLevel = 8;
constexpr int kLargestWindowBits = 15;
constexpr std::size_t kIdatSize = 8192;
// Pictures up to this many bytes (filter bytes included) get a smaller window.
constexpr std::uint64_t kSmallPicture = 16384;
constexpr std::uint64_t kZlibLookahead = 262;
constexpr std::uint8_t kBitDepth = 8, kColourRgb = 2, kColourRgba = 6;

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.insert(out.end(), {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
                           static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

void AppendChunk(std::vector<std::uint8_t>& out, const char (&type)[5], std::span<const std::uint8_t> data) {
    AppendU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    AppendU32(out, static_cast<std::uint32_t>(crc));
}

// The bytes of the image data, filter bytes included, as libpng counts them
// to size the window (more than any window when the picture is huge).
std::uint64_t ImageDataSize(std::uint64_t rowBytes, std::uint32_t height) {
    if (rowBytes >= 32768 || height >= 32768) return 0xFFFFFFFFu;
    return (rowBytes + 1) * height;
}

int WindowBits(std::uint64_t dataSize) {
    int bits = kLargestWindowBits;
    if (dataSize <= kSmallPicture) {
        for (std::uint64_t half = std::uint64_t{1} << (bits - 1); dataSize + kZlibLookahead <= half; half >>= 1) --bits;
    }
    return bits;
}

// The two bytes that open the zlib stream: the method and the window, and
// check bits (zlib's level flags are 0 below level 2). The window is named
// as libpng names it: for a small picture the smallest that holds its data
// alone, not the one deflate was given.
std::array<std::uint8_t, 2> StreamHeader(int windowBits, std::uint64_t dataSize) {
    unsigned info = static_cast<unsigned>(windowBits - 8);
    if (dataSize <= kSmallPicture) {
        for (unsigned half = 1u << (info + 7); info > 0 && dataSize <= half; half >>= 1) --info;
    }
    const unsigned cmf = Z_DEFLATED | info << 4;
    const unsigned flags = 31 - (cmf << 8) % 31;
    return {static_cast<std::uint8_t>(cmf), static_cast<std::uint8_t>(flags)};
}

// A row's samples at `out`: each pixel's red, green and blue bytes, then
// with alpha 0 where it is flagged transparent and 255 elsewhere. Each
// pixel is stored as one word, whose byte past its samples the next pixel
// overwrites: `out` holds one byte more than the samples.
void PackSamples(std::span<const Color> pixels, std::span<const bool> transparent, bool withAlpha, std::uint8_t* out) {
    for (std::size_t x = 0; x < pixels.size(); ++x) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(out, &pixels[x], 4);  // 0x00BBGGRR: red, green, blue, 0
        } else {
            const std::array<std::uint8_t, 4> word = {RedOf(pixels[x]), GreenOf(pixels[x]), BlueOf(pixels[x]), 0};
            std::memcpy(out, word.data(), 4);
        }
        if (withAlpha) {
            out[3] = x < transparent.size() && transparent[x] ? 0 : 255;
            out += 4;
        } else {
            out += 3;
        }
    }
}

[[noreturn]] void ThrowZlibError(const z_stream& stream, int status) {
    throw PictureFileError("zlib: " + std::string(stream.msg != nullptr ? stream.msg : std::to_string(status)));
}

}  // namespace

struct PngRowWriter::State {
    std::vector<std::uint8_t> out;
    std::optional<PngRowFilter> filter;    // none: rows go unfiltered
    std::vector<std::uint8_t> unfiltered;  // filter byte 0, the samples, a byte for PackSamples
    z_stream zlib{};                       // a raw deflate stream: its wrapper is written here
    bool zlibStarted = false;
    std::uint32_t adler = 1;  // of the rows so far, filter bytes included
    std::array<std::uint8_t, kIdatSize> idat{};
    std::size_t rowBytes = 0;
    std::uint32_t width = 0, height = 0, rowsAdded = 0;
    bool withAlpha = false;

    ~State() {
        if (zlibStarted) deflateEnd(&zlib);
    }

    // The IDAT buffer handed out as one chunk.
    void WriteIdat(std::size_t size) {
        if (size == 0) return;
        AppendChunk(out, "IDAT", std::span(idat.data(), size));
        zlib.next_out = idat.data();
        zlib.avail_out = static_cast<uInt>(idat.size());
    }

    // Bytes of the stream that deflate does not make (its header and its
    // checksum), put where it would have put them.
    void Put(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty()) {
            const std::size_t piece = std::min<std::size_t>(bytes.size(), zlib.avail_out);
            std::copy_n(bytes.begin(), piece, zlib.next_out);
            zlib.next_out += piece;
            zlib.avail_out -= static_cast<uInt>(piece);
            bytes = bytes.subspan(piece);
            if (zlib.avail_out == 0) WriteIdat(idat.size());
        }
    }

    // Compresses `data`; with `finish`, ends the stream and writes its last chunk.
    void Compress(std::span<const std::uint8_t> data, bool finish) {
        adler = Adler32(data, adler);
        zlib.next_in = data.data();
        zlib.avail_in = static_cast<uInt>(data.size());
        for (;;) {
            const int status = deflate(&zlib, finish ? Z_FINISH : Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) ThrowZlibError(zlib, status);
            if (zlib.avail_out == 0) WriteIdat(idat.size());
            if (status == Z_STREAM_END) {
                const std::array<std::uint8_t, 4> checksum = {
                    static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                    static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
                Put(checksum);
                WriteIdat(idat.size() - zlib.avail_out);
                return;
            }
            if (!finish && zlib.avail_in == 0) return;
        }
    }
};

PngRowWriter::PngRowWriter(std::uint32_t width, std::uint32_t height, bool withAlpha, PngFilters filters)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.width = width;
    s.height = height;
    s.withAlpha = withAlpha;
    const std::size_t channels = withAlpha ? 4 : 3;
    s.rowBytes = std::size_t{width} * channels;
    // libpng keeps to no filter where only None is left to it.
    const bool mayFilter = filters == PngFilters::kChosenPerRow && !(width == 1 && height == 1);
    if (filters == PngFilters::kChosenPerRow) s.filter.emplace(s.rowBytes, channels, width == 1, height == 1);
    if (!s.filter) s.unfiltered.resize(s.rowBytes + 2, 0);
    const std::uint64_t dataSize = ImageDataSize(s.rowBytes, height);
    const int windowBits = WindowBits(dataSize);
    const int status = deflateInit2(&s.zlib, kCompressionLevel, Z_DEFLATED, -windowBits, kMemoryLevel,
                                    mayFilter ? Z_FILTERED : Z_DEFAULT_STRATEGY);
    if (status != Z_OK) ThrowZlibError(s.zlib, status);
    s.zlibStarted = true;
    s.zlib.next_out = s.idat.data();
    s.zlib.avail_out = static_cast<uInt>(s.idat.size());
    s.Put(StreamHeader(windowBits, dataSize));

    s.out.insert(s.out.end(), kSignature.begin(), kSignature.end());
    std::vector<std::uint8_t> header;
    AppendU32(header, width);
    AppendU32(header, height);
    header.insert(header.end(), {kBitDepth, withAlpha ? kColourRgba : kColourRgb, 0, 0, 0});
    AppendChunk(s.out, "IHDR", header);
}

PngRowWriter::~PngRowWriter() = default;

std::uint32_t PngRowWriter::rowsAdded() const { return state_->rowsAdded; }

void PngRowWriter::AddRow(std::span<const Color> pixels, std::span<const bool> transparent) {
    State& s = *state_;
    if (s.rowsAdded == s.height) throw PictureFileError("PNG: строк больше, чем в картинке");
    PackSamples(pixels.first(s.width), transparent, s.withAlpha,
                s.filter ? s.filter->NextRow().data() : s.unfiltered.data() + 1);
    ++s.rowsAdded;
    s.Compress(s.filter ? s.filter->Filter() : std::span<const std::uint8_t>(s.unfiltered).first(s.rowBytes + 1),
               false);
}

std::vector<std::uint8_t> PngRowWriter::Finish() {
    State& s = *state_;
    if (s.rowsAdded != s.height) throw PictureFileError("PNG: не все строки картинки записаны");
    s.Compress({}, true);
    AppendChunk(s.out, "IEND", {});
    return std::move(s.out);
}

// 8-bit RGB, or RGBA when any pixel is flagged transparent (alpha 0; the
// others 255), not interlaced.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, const std::vector<bool>& transparent, PngFilters filters) {
    const bool withAlpha = std::find(transparent.begin(), transparent.end(), true) != transparent.end();
    PngRowWriter writer(bitmap.width(), bitmap.height(), withAlpha, filters);
    std::unique_ptr<bool[]> flags = withAlpha ? std::make_unique<bool[]>(bitmap.width()) : nullptr;
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        const std::size_t start = std::size_t{y} * bitmap.width();
        const std::span<const Color> row(bitmap.pixels().data() + start, bitmap.width());
        if (!withAlpha) {
            writer.AddRow(row);
            continue;
        }
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            flags[x] = start + x < transparent.size() && transparent[start + x];
        }
        writer.AddRow(row, std::span<const bool>(flags.get(), bitmap.width()));
    }
    return writer.Finish();
}

}  // namespace pictures
