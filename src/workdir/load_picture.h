#pragma once

#include <filesystem>
#include <optional>

#include "codec/bitmap.h"

namespace workdir {

// Loads a picture from a C10 file (in the form of Img<N>.c10, decoded with
// transparent pixels in `displayColor` when given) or from a BMP, JPEG or PNG file, by the
// name's extension in any letter case.
codec::Bitmap LoadPicture(const std::filesystem::path& path, std::optional<codec::Color> displayColor = std::nullopt);

bool IsC10FileName(const std::filesystem::path& path);

}  // namespace workdir
