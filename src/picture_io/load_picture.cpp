/*
 * Turns picture files into bitmaps with transparency flags, and such pictures into C10 bytes. The
 * extension alone chooses the reader: .c10 goes to the codec, any other name to the general
 * picture reader.
 */
#include "load_picture.h"

#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "text/letter_case.h"

namespace picture_io {

using codec::PictureFormatError;
using pictures::Color;

bool IsC10FileName(const std::filesystem::path& path) {
    return text::FoldLetterCase(platform::PathToUtf8(path.extension())) == ".c10";
}

codec::DecodedPicture ReadC10File(const std::filesystem::path& path, std::optional<Color> displayColor) {
    // Reading stays outside the try, so only format errors from the tag check and the decoder get
    // the file's name put in front.
    const std::vector<std::uint8_t> bytes = platform::ReadWholeFileUpTo(path, codec::kLongestC10File);
    try {
        codec::RequireFormatTag(bytes);
        return codec::DecodePictureWithTransparency(bytes, displayColor);
    } catch (const PictureFormatError& e) {
        throw PictureFormatError("Файл «" + platform::PathToUtf8(path) + "»: " + e.what());
    }
}

codec::DecodedPicture LoadPictureWithTransparency(const std::filesystem::path& path,
                                                  std::optional<Color> displayColor) {
    if (IsC10FileName(path)) return ReadC10File(path, displayColor);
    codec::DecodedPicture picture;
    // `displayColor` has no effect on this path; it is used for C10 files only.
    picture.bitmap = pictures::ReadPictureFile(path, &picture.transparent);
    return picture;
}

std::vector<std::uint8_t> EncodeLoadedPicture(const codec::DecodedPicture& picture,
                                              std::optional<Color> transparentColor) {
    // The picture's own flags are not passed on here, so they cannot add to the named colour's
    // pixels.
    if (transparentColor) return codec::EncodePicture(picture.bitmap, transparentColor);
    return codec::EncodePicture(picture.bitmap, std::nullopt, picture.transparent);
}

}  // namespace picture_io
