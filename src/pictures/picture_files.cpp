/*
 * Turns picture files or bytes into bitmaps and back, choosing the codec by format. The path
 * functions take the format from the extension, then go through the same dispatch as the in-memory
 * ones: reading through Decode over a FileSource, writing through EncodePictureBytes. Codec errors
 * carry no file name, so the path functions catch them and raise them again with the path and
 * format added.
 */
#include "picture_files.h"
#include "picture_codecs.h"
#include "picture_source.h"

#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/replacing_file.h"
#include "text/letter_case.h"

namespace pictures {
namespace {

const char* FormatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Bmp: return "BMP";
        case PictureFormat::Jpeg: return "JPEG";
        default: return "PNG";
    }
}

PictureFormat RequireFormat(const std::filesystem::path& path) {
    const auto format = PictureFormatOf(path);
    if (!format) {
        throw PictureFileError("Неизвестный формат картинки «" + platform::PathToUtf8(path) +
                               "»: ожидается .bmp, .jpg, .jpeg или .png");
    }
    return *format;
}

}  // namespace

std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path) {
    // Folding the case first lets "A.JPG" match ".jpg"; a name without an extension gives an empty
    // string, which matches nothing.
    const std::string extension = text::FoldLetterCase(platform::PathToUtf8(path.extension()));
    if (extension == ".bmp") return PictureFormat::Bmp;
    if (extension == ".jpg" || extension == ".jpeg") return PictureFormat::Jpeg;
    if (extension == ".png") return PictureFormat::Png;
    return std::nullopt;
}

namespace {

Bitmap Decode(const PictureSource& source, PictureFormat format, std::vector<bool>* transparent) {
    // Clearing first keeps flags of an earlier picture from surviving in a reused vector; for a
    // BMP it stays empty, which tells the caller that no flags were given.
    if (transparent != nullptr) transparent->clear();
    switch (format) {
        case PictureFormat::Jpeg: {
            // A JPEG has no transparency: every pixel is flagged opaque, so
            // that one whose colour reduces to the marker stays opaque too.
            Bitmap bitmap = DecodeJpeg(source);
            if (transparent != nullptr) transparent->assign(bitmap.pixels().size(), false);
            return bitmap;
        }
        case PictureFormat::Bmp: return DecodeBmp(source);
        default: return DecodePng(source, transparent);
    }
}

}  // namespace

Bitmap DecodePictureBytes(std::span<const std::uint8_t> bytes, PictureFormat format, std::vector<bool>* transparent) {
    return Decode(MemorySource(bytes), format, transparent);
}

std::vector<std::uint8_t> EncodePictureBytes(const Bitmap& bitmap, PictureFormat format,
                                             const std::vector<bool>& transparent) {
    if (bitmap.empty()) throw PictureFileError("пустую картинку нельзя сохранить");
    switch (format) {
        case PictureFormat::Jpeg: return EncodeJpeg(bitmap);
        case PictureFormat::Bmp: return EncodeBmp(bitmap);
        default: return EncodePng(bitmap, transparent);
    }
}

Bitmap ReadPictureFile(const std::filesystem::path& path, std::vector<bool>* transparent) {
    const PictureFormat format = RequireFormat(path);
    // Opened outside the try, so a failure to open is not reported as a damaged picture.
    const FileSource source(path);
    try {
        return Decode(source, format, transparent);
    } catch (const PictureFileError& e) {
        throw PictureFileError("Файл «" + platform::PathToUtf8(path) + "» не читается как картинка " +
                               FormatName(format) + ": " + e.what());
    }
}

void WritePictureFile(const std::filesystem::path& path, const Bitmap& bitmap, const std::vector<bool>& transparent) {
    const PictureFormat format = RequireFormat(path);
    // The whole file is encoded in memory before the disk is touched, so a failed encoding leaves
    // an existing file as it was.
    std::vector<std::uint8_t> bytes;
    try {
        bytes = EncodePictureBytes(bitmap, format, transparent);
    } catch (const PictureFileError& e) {
        throw PictureFileError("Не удаётся записать картинку " + std::string(FormatName(format)) + " «" +
                               platform::PathToUtf8(path) + "»: " + e.what());
    }
    platform::ReplaceWholeFile(path, {bytes});
}

std::vector<std::uint8_t> EncodePreviewPng(const Bitmap& bitmap, const std::vector<bool>& transparent) {
    return EncodePng(bitmap, transparent, PngFilters::kNone);
}

}  // namespace pictures
