// PNG read through libpng (written in png_writer.cpp). The library reports fatal errors through a callback
// that must not return: it jumps back to the setjmp point of the function
// that called the library, which cleans up and raises an error. Everything
// that lives across that jump is created before setjmp.
//
// Reading takes only the chunks that decide the pixels (IHDR, PLTE, tRNS,
// IDAT); every other chunk is skipped unread, so a tiny file that declares
// a huge text or profile chunk is refused at once with bounded memory.
// Pixels come out as 8-bit RGBA: palettes (each index checked) and grey
// expanded, tRNS keys (16-bit ones compared at full depth) turned into
// alpha, 16-bit channels scaled to 8 bits with rounding.
#include <png.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <string>

#include "picture_codecs.h"
#include "picture_files.h"
#include "platform/interruption.h"

namespace pictures {

namespace {

// What libpng's callbacks leave for the function that called it.
struct ErrorState {
    std::string message;
    // What stopped the library from our side (an interruption, a failed
    // read): raised again once the library has been left.
    std::exception_ptr stop;
};

// What the callbacks give libpng when memory runs out.
constexpr const char* kOutOfMemory = "out of memory";

constexpr std::size_t kMostAncillaryChunks = 64;
constexpr png_alloc_size_t kLargestChunk = 1 << 20;
constexpr std::uint8_t kTransparentBelow = 128;

[[noreturn]] void OnError(png_structp png, png_const_charp message) {
    static_cast<ErrorState*>(png_get_error_ptr(png))->message = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Reads the source 64 KiB at a time, handing libpng what it asks for.
struct PngSourceReader {
    const PictureSource* source;
    std::uint64_t position = 0;  // of the first byte behind the buffer
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(64 * 1024);
    std::size_t begin = 0, end = 0;  // what the buffer holds, not yet handed out
};

ErrorState& StateOf(png_structp png) { return *static_cast<ErrorState*>(png_get_error_ptr(png)); }

// No C++ exception may pass through libpng: one raised here is kept and the
// library left through png_error once the catch block is over.
void LeaveIfStopped(png_structp png) {
    if (StateOf(png).stop) png_error(png, "stopped");
}

void ReadFromSource(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngSourceReader*>(png_get_io_ptr(png));
    while (length > 0) {
        if (reader->begin == reader->end) {
            std::size_t got = 0;
            try {
                got = reader->source->ReadAt(reader->position, reader->buffer);
            } catch (...) {
                StateOf(png).stop = std::current_exception();
            }
            LeaveIfStopped(png);
            if (got == 0) png_error(png, "truncated");
            reader->position += got;
            reader->begin = 0;
            reader->end = got;
        }
        const std::size_t piece = std::min<std::size_t>(length, reader->end - reader->begin);
        std::memcpy(out, reader->buffer.data() + reader->begin, piece);
        reader->begin += piece;
        out += piece;
        length -= piece;
    }
}

// After each row: a Ctrl+C stops a long read within a fraction of a second.
void OnRowRead(png_structp png, png_uint_32, int) {
    try {
        platform::ThrowIfInterrupted();
    } catch (...) {
        StateOf(png).stop = std::current_exception();
    }
    LeaveIfStopped(png);
}

// Reads as far as the pixels need and no further; chunks other than the
// ones that decide the pixels are skipped.
void LimitReading(png_structp png) {
    static const png_byte kSkipped[] =
        "bKGD\0cHRM\0cICP\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0mDCV\0cLLI\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0tEXt\0"
        "tIME\0zTXt\0acTL\0fcTL\0fdAT";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, static_cast<int>(sizeof kSkipped / 5));
    png_set_user_limits(png, kMaxPictureFilePixels, kMaxPictureFilePixels);
    png_set_chunk_cache_max(png, kMostAncillaryChunks);
    png_set_chunk_malloc_max(png, kLargestChunk);
}

bool IsPalettePicture(png_structp png, png_infop info) {
    return png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE;
}

// Palette pictures come out as one index byte per pixel (checked against
// the palette and expanded here: libpng gives an index past the palette a
// colour of its own); every other kind as 8-bit RGBA.
void AskForRgbaOrIndices(png_structp png, png_infop info) {
    if (IsPalettePicture(png, info)) {
        png_set_packing(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        return;
    }
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
}

// libpng's messages are English: a refusal says what is wrong in Russian,
// with the library's words for whoever looks into it.
std::string ReadRefusal(const std::string& message) {
    if (message == "truncated") return "файл обрывается раньше конца картинки";
    if (message == "Not a PNG file") return "это не файл PNG (он начинается не так, как PNG)";
    if (message == kOutOfMemory) return "недостаточно памяти для картинки";
    return "данные PNG повреждены (libpng: " + message + ")";
}

// Expands the index bytes at the start of each RGBA row of `rgba` into the
// row, from its end backwards so that no index is overwritten before it is
// read. An index past the palette is refused, as in a BMP.
std::string ExpandPalette(png_structp png, png_infop info, std::vector<std::uint8_t>& rgba, std::uint32_t width) {
    png_colorp palette = nullptr;
    int colors = 0;
    png_get_PLTE(png, info, &palette, &colors);
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_color_16p key = nullptr;
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_get_tRNS(png, info, &alpha, &alphas, &key);
    const std::size_t rowBytes = std::size_t{width} * 4;
    for (std::size_t row = 0; row < rgba.size(); row += rowBytes) {
        std::uint8_t* p = rgba.data() + row;
        for (std::size_t x = width; x-- > 0;) {
            const std::uint8_t index = p[x];
            if (index >= colors) {
                return "номер цвета " + std::to_string(index) + " за пределами палитры из " + std::to_string(colors) +
                       " цветов";
            }
            p[4 * x] = palette[index].red;
            p[4 * x + 1] = palette[index].green;
            p[4 * x + 2] = palette[index].blue;
            p[4 * x + 3] = index < alphas ? alpha[index] : 0xFF;
        }
    }
    return {};
}

// A file without alpha or tRNS comes out with alpha 255 everywhere: every
// pixel opaque, and flagged so.
void StorePixels(const std::vector<std::uint8_t>& rgba, Bitmap& bitmap, std::vector<bool>* transparent) {
    if (transparent != nullptr) transparent->assign(bitmap.pixels().size(), false);
    for (std::size_t i = 0; i < bitmap.pixels().size(); ++i) {
        const std::uint8_t* p = rgba.data() + 4 * i;
        bitmap.pixels()[i] = MakeColor(p[0], p[1], p[2]);
        if (transparent != nullptr && p[3] < kTransparentBelow) (*transparent)[i] = true;
    }
}

}  // namespace

Bitmap DecodePng(const PictureSource& source, std::vector<bool>* transparent) {
    ErrorState error;
    PngSourceReader reader{&source};
    std::vector<std::uint8_t> rgba;
    std::vector<png_bytep> rows;
    std::string refusal;
    Bitmap bitmap;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
    if (png == nullptr) throw PictureFileError("libpng не запускается");
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (error.stop) std::rethrow_exception(error.stop);
        throw PictureFileError(ReadRefusal(error.message));
    }
    if (info == nullptr) png_error(png, kOutOfMemory);
    png_set_read_fn(png, &reader, ReadFromSource);
    png_set_read_status_fn(png, OnRowRead);
    LimitReading(png);
    png_read_info(png, info);
    const std::uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (std::uint64_t{width} * height > kMaxPictureFilePixels) {
        refusal = "слишком большая картинка, " + std::to_string(width) + " x " + std::to_string(height) + " точек";
    } else {
        AskForRgbaOrIndices(png, info);
        const bool indexed = IsPalettePicture(png, info);
        if (png_get_rowbytes(png, info) != std::size_t{width} * (indexed ? 1 : 4)) {
            png_error(png, "unexpected row layout");
        }
        rgba.resize(std::size_t{width} * height * 4);
        rows.resize(height);
        for (std::uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + std::size_t{y} * width * 4;
        png_read_image(png, rows.data());
        if (indexed) refusal = ExpandPalette(png, info, rgba, width);
        if (refusal.empty()) {
            bitmap = Bitmap(width, height);
            StorePixels(rgba, bitmap, transparent);
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!refusal.empty()) throw PictureFileError(refusal);
    return bitmap;
}

}  // namespace pictures
