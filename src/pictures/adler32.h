#pragma once

#include <cstdint>
#include <span>

namespace pictures {

// The Adler-32 checksum that ends a zlib stream, continued from `adler` (1
// for the first bytes): the same number as zlib's adler32(), sixteen bytes
// at a time.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler = 1);

}  // namespace pictures
