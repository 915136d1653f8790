/*
 * Encodes a bitmap to C10 bytes before touching the target file, so a failed encoding leaves the
 * old file in place, and returns the bytes it wrote.
 */
#include "c10_file.h"

#include "codec/encoder.h"
#include "platform/replacing_file.h"

namespace workdir {

std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const codec::Bitmap& bitmap,
                                       std::optional<codec::Color> transparentColor,
                                       const std::vector<bool>& transparentPixels) {
    std::vector<std::uint8_t> encoded = codec::EncodePicture(bitmap, transparentColor, transparentPixels);
    platform::ReplaceWholeFile(path, {encoded});
    return encoded;
}

}  // namespace workdir
