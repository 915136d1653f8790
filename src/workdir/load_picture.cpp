#include "load_picture.h"

#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/picture_files.h"

namespace workdir {

using codec::Bitmap;
using codec::Color;
using codec::PictureFormatError;

bool IsC10FileName(const std::filesystem::path& path) {
    return platform::FoldCase(platform::PathToUtf8(path.extension())) == ".c10";
}

Bitmap LoadPicture(const std::filesystem::path& path, std::optional<Color> displayColor) {
    if (!IsC10FileName(path)) return platform::ReadPictureFile(path);
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
    try {
        return codec::DecodePicture(bytes, displayColor);
    } catch (const PictureFormatError& e) {
        throw PictureFormatError("Файл «" + platform::PathToUtf8(path) + "»: " + e.what());
    }
}

}  // namespace workdir
