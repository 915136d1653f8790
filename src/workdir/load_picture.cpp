/*
 * Turns a picture file into a bitmap with its transparency flags, and such a picture into C10
 * bytes. The name's extension alone picks the reader: a C10 file is read whole and decoded here,
 * anything else goes to the platform's picture reader, where `displayColor` plays no part.
 */
#include "load_picture.h"

#include "codec/c10_format.h"
#include "codec/encoder.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/picture_files.h"

namespace workdir {

using codec::Color;
using codec::PictureFormatError;

bool IsC10FileName(const std::filesystem::path& path) {
    return platform::FoldCase(platform::PathToUtf8(path.extension())) == ".c10";
}

codec::DecodedPicture LoadPictureWithTransparency(const std::filesystem::path& path,
                                                  std::optional<Color> displayColor) {
    codec::DecodedPicture picture;
    if (!IsC10FileName(path)) {
        picture.bitmap = platform::ReadPictureFile(path, &picture.transparent);
        return picture;
    }
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFile(path);
    try {
        codec::RequireFormatTag(bytes);
        return codec::DecodePictureWithTransparency(bytes, displayColor);
    } catch (const PictureFormatError& e) {
        // Said again with the file's name in front, as the decoding calls are given bytes only.
        throw PictureFormatError("Файл «" + platform::PathToUtf8(path) + "»: " + e.what());
    }
}

std::vector<std::uint8_t> EncodeLoadedPicture(const codec::DecodedPicture& picture,
                                              std::optional<Color> transparentColor) {
    // A colour given by the caller takes the place of the picture's own flags, which are then not
    // passed on.
    if (transparentColor) return codec::EncodePicture(picture.bitmap, transparentColor);
    return codec::EncodePicture(picture.bitmap, std::nullopt, picture.transparent);
}

}  // namespace workdir
