#pragma once

// The format codecs behind picture_files.h, for its own use. Decoders read
// their source as they go, so a file costs memory in proportion to the
// picture it yields.
#include <cstdint>
#include <span>
#include <vector>

#include "bitmap.h"
#include "picture_source.h"
#include "png_row_writer.h"

namespace pictures {

// libjpeg-turbo, in jpeg_codec.cpp.
Bitmap DecodeJpeg(const PictureSource& source);
std::vector<std::uint8_t> EncodeJpeg(const Bitmap& bitmap);

// Windows and OS/2 bitmaps, read in bmp_reader.cpp and written in bmp_writer.cpp.
Bitmap DecodeBmp(const PictureSource& source);
std::vector<std::uint8_t> EncodeBmp(const Bitmap& bitmap);

// Read through libpng, in png_codec.cpp. With `transparent`, every pixel
// gets a flag there: set where its alpha is below 128 (none when the file
// has no alpha and no tRNS).
Bitmap DecodePng(const PictureSource& source, std::vector<bool>* transparent);
// Written in png_writer.cpp.
std::vector<std::uint8_t> EncodePng(const Bitmap& bitmap, const std::vector<bool>& transparent,
                                    PngFilters filters = PngFilters::kChosenPerRow);

}  // namespace pictures
