#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "codec/c10_format.h"
#include "codec/decoder.h"

// What makes two pictures the same one for the phone: their size, their
// pixels and which of them are transparent (not their C10 bytes: a picture
// encoded anew is still the same picture).
namespace sharing {

// "sha256:" and 64 hexadecimal digits, over: u16 LE width, u16 LE height,
// then each pixel's red, green, blue and 1 or 0 for transparent, row by row.
std::string PictureHash(const codec::DecodedPicture& picture);

// A C10 file (with its trailer) decoded with its transparency; nothing when
// it is not a whole C10 picture.
std::optional<codec::DecodedPicture> DecodeC10File(std::span<const std::uint8_t> file);

// PictureHash of a C10 file's picture, read straight from its operations
// (no bitmap is made); nothing when it is not a whole C10 picture.
std::optional<std::string> PictureHashOfFile(std::span<const std::uint8_t> file);

}  // namespace sharing
