/*
 * Changes a bitmap's sides to a given size, and encodes a bitmap over the file at a path, handing
 * back the bytes that were written.
 */
#include "entry_picture.h"

#include "encoder.h"
#include "platform/replacing_file.h"

namespace codec {

Bitmap FittedTo(Bitmap bitmap, std::uint32_t width, std::uint32_t height) {
    bitmap.SetWidth(width);
    bitmap.SetHeight(height);
    return bitmap;
}

std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const Bitmap& bitmap,
                                       Color transparentColor, const std::vector<bool>& transparentPixels) {
    // Encoding ends before the file is touched, so a PictureFormatError leaves the old picture in
    // place.
    std::vector<std::uint8_t> encoded = EncodePicture(bitmap, transparentColor, transparentPixels);
    platform::ReplaceWholeFile(path, {encoded});
    return encoded;
}

}  // namespace codec
