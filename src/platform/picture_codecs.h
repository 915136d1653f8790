#pragma once

// The format codecs behind picture_files.h, for its own use.
#include <cstdint>
#include <span>
#include <vector>

#include "codec/bitmap.h"

namespace platform {

// libjpeg-turbo, in jpeg_codec.cpp.
codec::Bitmap DecodeJpeg(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> EncodeJpeg(const codec::Bitmap& bitmap);

// Qt's image classes, in qt_picture_codec.cpp.
codec::Bitmap DecodeWithQt(std::span<const std::uint8_t> bytes, const char* format, std::vector<bool>* transparent);
std::vector<std::uint8_t> EncodeWithQt(const codec::Bitmap& bitmap, const char* format,
                                       const std::vector<bool>& transparent);

}  // namespace platform
