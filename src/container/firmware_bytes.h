#pragma once

#include <cstdint>
#include <span>

namespace container {

// The `count` bytes at `offset` of a file held in memory. A range that runs
// past the end raises the file layer's "Read beyond end of file", as reading
// the file itself would.
std::span<const std::uint8_t> BytesAt(std::span<const std::uint8_t> file, std::uint64_t offset,
                                      std::uint64_t count);

// Raises the file layer's "Read beyond end of file".
[[noreturn]] void ThrowReadBeyondEndOfFile();

}  // namespace container
