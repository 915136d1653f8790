#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace codec {

// A 64-bit summary of a C10 file's picture (C10 bytes, then the trailer),
// made from its runs of equal pixels, merged across operations, in the time
// of reading its operations (no bitmap is made): the same picture, however
// encoded, gives the same number, so different numbers are different
// pictures. Equal numbers are the same picture only almost always: a
// comparison of the pictures themselves, or of their hashes, decides.
// Nothing when it is not a whole C10 picture (the decoder would refuse it,
// or leave pixels unmade).
std::optional<std::uint64_t> PictureFingerprint(std::span<const std::uint8_t> file);

// The pixels PictureStartFingerprint reads.
inline constexpr std::uint64_t kFingerprintedStartPixels = 256;

// The same summary of the picture's size and its first 256 pixels only, at
// a fraction of the cost: different numbers are different pictures, so it
// sets most pictures apart before any is read whole. Nothing when those
// pixels cannot be made; a picture broken further on still has one.
std::optional<std::uint64_t> PictureStartFingerprint(std::span<const std::uint8_t> file);

}  // namespace codec
