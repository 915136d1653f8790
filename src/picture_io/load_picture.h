#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "pictures/bitmap.h"

namespace picture_io {

// The extensions of every picture file a picture can be put in from (lower
// case): BMP, JPEG, PNG and C10.
inline const std::vector<std::string> kReplacementExtensions = {".bmp", ".jpg", ".jpeg", ".png", ".c10"};

// Loads a picture from a C10 file (in the form of Img<N>.c10, decoded with
// transparent pixels in `displayColor` when given) or from a BMP, JPEG or
// PNG file, by the name's extension in any letter case, with the pixels that
// are transparent on the way in flagged: a PNG's pixels of alpha below 128,
// a C10 file's pixels of the marker.
codec::DecodedPicture LoadPictureWithTransparency(const std::filesystem::path& path,
                                                  std::optional<pictures::Color> displayColor = std::nullopt);

// Reads and decodes a C10 file named by the user, whatever its name; a file
// that does not start with the format tag, or cannot be decoded, raises
// PictureFormatError naming the file.
codec::DecodedPicture ReadC10File(const std::filesystem::path& path,
                                  std::optional<pictures::Color> displayColor = std::nullopt);

// The C10 encoding (with trailer) of a loaded picture. A transparent colour,
// when one is named, decides alone which pixels become transparent;
// otherwise the flagged pixels do.
std::vector<std::uint8_t> EncodeLoadedPicture(const codec::DecodedPicture& picture,
                                              std::optional<pictures::Color> transparentColor);

bool IsC10FileName(const std::filesystem::path& path);

}  // namespace picture_io
