#pragma once

#include <filesystem>

#include "codec/bitmap.h"

namespace workdir {

// Loads a picture from a C10 file (in the form of Img<N>.c10, decoded with
// the given transparency display) or from a BMP, JPEG or PNG file, by the
// name's extension in any letter case.
codec::Bitmap LoadPicture(const std::filesystem::path& path, codec::Color displayColor = codec::kBlack,
                          bool showTransparency = false);

bool IsC10FileName(const std::filesystem::path& path);

}  // namespace workdir
