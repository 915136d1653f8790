#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "bitmap.h"

namespace pictures {

// A picture file that cannot be read or written; the message names the file.
class PictureFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The largest picture read from a file: 16,777,216 pixels (4096 x 4096, or a
// 12-megapixel photo), so that reading one stays within a few hundred MB.
inline constexpr std::uint64_t kMaxPictureFilePixels = 16777216;

enum class PictureFormat { Bmp, Jpeg, Png };

// The extensions of those formats, as PictureFormatOf takes them (lower case).
inline const std::vector<std::string> kPictureFileExtensions = {".bmp", ".jpg", ".jpeg", ".png"};

// By the name's extension, in any letter case: .bmp, .jpg or .jpeg, .png.
std::optional<PictureFormat> PictureFormatOf(const std::filesystem::path& path);

// Reads a picture file of the format its extension names, every pixel as a
// 24-bit colour. BMP: Windows and OS/2 files of 1 to 32 bits per pixel,
// RLE8/RLE4 and bit fields (any masks of one run of bits); out-of-range
// colour indices, RLE running past the picture (past the width only up to
// the row's stride: those pixels are dropped) and cut-short files are
// refused, and pixels an RLE stream skips are black. PNG: every standard
// kind, only the chunks that decide the pixels read; palette indices past
// the palette refused. JPEG: baseline and progressive, greyscale, CMYK and
// YCCK; a missing end marker is accepted when every scan is complete. With `transparent`, a PNG's pixels get a flag
// each there, set where alpha is below 128 (a PNG without alpha has them
// all clear: its pixels are opaque); a JPEG's are all clear (it has no
// transparency); a BMP gives no flags (its pixels of the marker's colour,
// (0, 0, 8) as export writes them, become transparent again).
Bitmap ReadPictureFile(const std::filesystem::path& path, std::vector<bool>* transparent = nullptr);

// Writes a picture file of the format its extension names, replacing any
// file of that name only once the new one is complete: 24-bit BMP, PNG, or
// baseline colour JPEG at quality 90 with the floating-point DCT. Pixels
// flagged in `transparent` are fully transparent in a PNG.
void WritePictureFile(const std::filesystem::path& path, const Bitmap& bitmap,
                      const std::vector<bool>& transparent = {});

// The same on bytes in memory; errors say what is wrong, without a name.
Bitmap DecodePictureBytes(std::span<const std::uint8_t> bytes, PictureFormat format,
                          std::vector<bool>* transparent = nullptr);
std::vector<std::uint8_t> EncodePictureBytes(const Bitmap& bitmap, PictureFormat format,
                                             const std::vector<bool>& transparent = {});
// A PNG for a quick look: what EncodePictureBytes gives as PNG, its rows
// left unfiltered (a few times faster to make, somewhat larger).
std::vector<std::uint8_t> EncodePreviewPng(const Bitmap& bitmap, const std::vector<bool>& transparent);

}  // namespace pictures
