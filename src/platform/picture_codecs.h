#pragma once

// The format codecs behind picture_files.h, for its own use. Decoders read
// their source as they go, so a file costs memory in proportion to the
// picture it yields.
#include <cstdint>
#include <span>
#include <vector>

#include "codec/bitmap.h"
#include "picture_source.h"

namespace platform {

// libjpeg-turbo, in jpeg_codec.cpp.
codec::Bitmap DecodeJpeg(const PictureSource& source);
std::vector<std::uint8_t> EncodeJpeg(const codec::Bitmap& bitmap);

// Windows and OS/2 bitmaps, read in bmp_reader.cpp and written in bmp_writer.cpp.
codec::Bitmap DecodeBmp(const PictureSource& source);
std::vector<std::uint8_t> EncodeBmp(const codec::Bitmap& bitmap);

// libpng, in png_codec.cpp. With `transparent`, every pixel gets a flag
// there: set where its alpha is below 128 (none when the file has no alpha
// and no tRNS).
codec::Bitmap DecodePng(const PictureSource& source, std::vector<bool>* transparent);
std::vector<std::uint8_t> EncodePng(const codec::Bitmap& bitmap, const std::vector<bool>& transparent);

}  // namespace platform
