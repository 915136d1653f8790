// JPEG through libjpeg-turbo. The library reports fatal errors through a
// callback that must not return: it jumps back to the setjmp point of the
// function that called the library, which cleans up and raises an error.
// Everything that lives across that jump is created before setjmp.
#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include <jerror.h>
#include <jpeglib.h>

#include "cmyk_color.h"
#include "picture_codecs.h"
#include "picture_files.h"
#include "platform/interruption.h"

namespace pictures {
namespace {

// A progressive file of more scans than this is refused, as libjpeg-turbo's
// own fuzzers refuse them: each scan passes over the whole picture again, so
// a small file of tens of thousands of scans would take minutes.
constexpr int kMostScans = 500;

struct ErrorHandler {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int messageCode;    // libjpeg's number of the error in `message`
    bool endOfFile;     // the data ended before the end marker
    bool scanCutShort;  // a scan's data ended before its pixels did
    // What stopped the library from our side (an interruption, a failed
    // read): raised again once the library has been left.
    std::exception_ptr stop;
};

// Keeps what was raised inside a callback (which must not pass through the
// library), to leave the library through its error exit once the catch
// block is over.
void KeepStop(j_common_ptr info) { reinterpret_cast<ErrorHandler*>(info->err)->stop = std::current_exception(); }

void LeaveIfStopped(j_common_ptr info) {
    if (reinterpret_cast<ErrorHandler*>(info->err)->stop) (*info->err->error_exit)(info);
}

[[noreturn]] void OnFatalError(j_common_ptr info) {
    auto* handler = reinterpret_cast<ErrorHandler*>(info->err);
    (*info->err->format_message)(info, handler->message);
    handler->messageCode = info->err->msg_code;
    std::longjmp(handler->jump, 1);
}

// libjpeg's messages are English: a refusal says what is wrong in Russian,
// with the library's words for whoever looks into it.
std::string ReadRefusal(const ErrorHandler& handler) {
    if (handler.messageCode == JERR_NO_SOI) return "это не файл JPEG (он начинается не так, как JPEG)";
    return "данные JPEG повреждены (libjpeg: " + std::string(handler.message) + ")";
}

// Warnings are not printed; a file that ends too early is remembered, and
// whether a scan's data ended before all its pixels (the decoder then meets
// the end marker that the library puts in place of the missing data).
void OnMessage(j_common_ptr info, int level) {
    auto* handler = reinterpret_cast<ErrorHandler*>(info->err);
    if (level >= 0) return;
    if (info->err->msg_code == JWRN_JPEG_EOF) handler->endOfFile = true;
    if (info->err->msg_code == JWRN_HIT_MARKER) handler->scanCutShort = true;
}

// Called as the library works: a Ctrl+C stops it within a fraction of a
// second, and a file of too many scans is refused.
void OnProgress(j_common_ptr info) {
    try {
        platform::ThrowIfInterrupted();
        if (info->is_decompressor && reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMostScans) {
            throw PictureFileError("слишком много проходов (сканов): больше " + std::to_string(kMostScans));
        }
    } catch (...) {
        KeepStop(info);
    }
    LeaveIfStopped(info);
}

// Reads the file 64 KiB at a time, as the library asks for data; its end
// is met as libjpeg's own readers meet it (a warning and an end marker).
struct JpegSourceReader {
    jpeg_source_mgr manager;
    const PictureSource* source;
    std::uint64_t position;
    std::array<JOCTET, 64 * 1024> buffer;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info) {
    static const JOCTET kEndMarker[] = {0xFF, JPEG_EOI};
    auto* reader = reinterpret_cast<JpegSourceReader*>(info->src);
    std::size_t got = 0;
    try {
        got = reader->source->ReadAt(reader->position, reader->buffer);
    } catch (...) {
        KeepStop(reinterpret_cast<j_common_ptr>(info));
    }
    LeaveIfStopped(reinterpret_cast<j_common_ptr>(info));
    reader->position += got;
    if (got == 0) {
        WARNMS(info, JWRN_JPEG_EOF);
        reader->manager.next_input_byte = kEndMarker;
        reader->manager.bytes_in_buffer = sizeof kEndMarker;
        return TRUE;
    }
    reader->manager.next_input_byte = reader->buffer.data();
    reader->manager.bytes_in_buffer = got;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    auto* reader = reinterpret_cast<JpegSourceReader*>(info->src);
    if (count <= 0) return;
    const auto skipped = static_cast<std::size_t>(count);
    if (skipped <= reader->manager.bytes_in_buffer) {
        reader->manager.next_input_byte += skipped;
        reader->manager.bytes_in_buffer -= skipped;
        return;
    }
    reader->position += skipped - reader->manager.bytes_in_buffer;  // past what is held, unread
    reader->manager.bytes_in_buffer = 0;
}

void InstallSource(jpeg_decompress_struct& info, JpegSourceReader& reader, const PictureSource& source) {
    reader.source = &source;
    reader.position = 0;
    reader.manager.init_source = InitSource;
    reader.manager.fill_input_buffer = FillInputBuffer;
    reader.manager.skip_input_data = SkipInputData;
    reader.manager.resync_to_restart = jpeg_resync_to_restart;
    reader.manager.term_source = TermSource;
    reader.manager.next_input_byte = nullptr;
    reader.manager.bytes_in_buffer = 0;
    info.src = &reader.manager;
}

void InstallHandler(ErrorHandler& handler) {
    jpeg_std_error(&handler.manager);
    handler.manager.error_exit = OnFatalError;
    handler.manager.emit_message = OnMessage;
    handler.message[0] = '\0';
    handler.endOfFile = false;
    handler.scanCutShort = false;
    handler.stop = nullptr;
}

// A file whose data ends early is whole only when no scan was cut short
// and, for a progressive file, every coefficient of every component came
// in all its bits (the library's coef_bits reach 0). A file that lacks only
// its end marker passes; a sequential file of several scans cannot be told
// whole, so it must end properly.
bool EndsWhole(j_decompress_ptr info, const ErrorHandler& handler) {
    if (!handler.endOfFile) return true;
    if (handler.scanCutShort) return false;
    if (!info->progressive_mode) return !jpeg_has_multiple_scans(info);
    for (int component = 0; component < info->num_components; ++component) {
        for (int k = 0; k < DCTSIZE2; ++k) {
            if (info->coef_bits[component][k] != 0) return false;
        }
    }
    return true;
}

// One decoded row into the bitmap. CMYK (and YCCK, which libjpeg turns into
// CMYK) from Adobe files is stored inverted.
void StoreRow(const jpeg_decompress_struct& info, const std::uint8_t* row, std::uint32_t y, Bitmap& bitmap) {
    for (std::uint32_t x = 0; x < info.output_width; ++x) {
        const std::uint8_t* p = row + x * static_cast<std::uint32_t>(info.output_components);
        if (info.out_color_space == JCS_CMYK) {
            const bool inverted = info.saw_Adobe_marker;
            const unsigned c = inverted ? p[0] : 255u - p[0], m = inverted ? p[1] : 255u - p[1];
            const unsigned yel = inverted ? p[2] : 255u - p[2], k = inverted ? p[3] : 255u - p[3];
            bitmap.SetPixel(x, y, CmykToColor(c, m, yel, k));
        } else {
            bitmap.SetPixel(x, y, MakeColor(p[0], p[1], p[2]));
        }
    }
}

}  // namespace

Bitmap DecodeJpeg(const PictureSource& source) {
    jpeg_decompress_struct info{};
    ErrorHandler handler{};
    jpeg_progress_mgr progress{};
    auto reader = std::make_unique<JpegSourceReader>();
    Bitmap bitmap;
    std::vector<std::uint8_t> row;
    std::string refusal;
    InstallHandler(handler);
    info.err = &handler.manager;
    if (setjmp(handler.jump)) {
        jpeg_destroy_decompress(&info);
        if (handler.stop) std::rethrow_exception(handler.stop);
        throw PictureFileError(ReadRefusal(handler));
    }
    jpeg_create_decompress(&info);
    progress.progress_monitor = OnProgress;
    info.progress = &progress;
    InstallSource(info, *reader, source);
    jpeg_read_header(&info, TRUE);
    if (std::uint64_t{info.image_width} * info.image_height > kMaxPictureFilePixels) {
        refusal = "слишком большая картинка, " + std::to_string(info.image_width) + " x " +
                  std::to_string(info.image_height) + " точек";
    } else {
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
        jpeg_start_decompress(&info);
        bitmap = Bitmap(info.output_width, info.output_height);
        row.resize(std::size_t{info.output_width} * static_cast<std::size_t>(info.output_components));
        while (info.output_scanline < info.output_height) {
            const std::uint32_t y = info.output_scanline;
            JSAMPROW rowPointer = row.data();
            jpeg_read_scanlines(&info, &rowPointer, 1);
            StoreRow(info, row.data(), y, bitmap);
        }
        if (!EndsWhole(&info, handler)) refusal = "файл обрывается раньше конца картинки";
        jpeg_finish_decompress(&info);
    }
    jpeg_destroy_decompress(&info);
    if (!refusal.empty()) throw PictureFileError(refusal);
    return bitmap;
}

std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap) {
    jpeg_compress_struct info{};
    ErrorHandler handler{};
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    std::vector<std::uint8_t> row(std::size_t{bitmap.width()} * 3);
    std::vector<std::uint8_t> encoded;
    InstallHandler(handler);
    info.err = &handler.manager;
    if (setjmp(handler.jump)) {
        jpeg_destroy_compress(&info);
        std::free(output);
        throw PictureFileError("libjpeg: " + std::string(handler.message));
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &output, &outputSize);
    info.image_width = bitmap.width();
    info.image_height = bitmap.height();
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    info.dct_method = JDCT_FLOAT;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            const Color color = bitmap.Pixel(x, info.next_scanline);
            row[3 * x] = RedOf(color);
            row[3 * x + 1] = GreenOf(color);
            row[3 * x + 2] = BlueOf(color);
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    encoded.assign(output, output + outputSize);
    jpeg_destroy_compress(&info);
    std::free(output);
    return encoded;
}

}  // namespace pictures
