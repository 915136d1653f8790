/*
 * Encodes the picture fully in memory before touching the file, so an encoding that throws leaves
 * whatever stands at `path` as it was.
 */
#include "c10_file.h"

#include "load_picture.h"
#include "platform/replacing_file.h"

namespace picture_io {

std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const codec::DecodedPicture& picture,
                                       std::optional<pictures::Color> transparentColor) {
    std::vector<std::uint8_t> encoded = EncodeLoadedPicture(picture, transparentColor);
    platform::ReplaceWholeFile(path, {encoded});
    return encoded;
}

}  // namespace picture_io
