#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>

namespace container {

// A read of a firmware file held in memory that runs past its end. The
// message is the one reading the file itself would give.
class ReadBeyondEnd : public std::runtime_error {
public:
    ReadBeyondEnd() : std::runtime_error("Read beyond end of file") {}
};

// The `count` bytes at `offset` of a file held in memory; a range that runs
// past the end raises ReadBeyondEnd.
std::span<const std::uint8_t> BytesAt(std::span<const std::uint8_t> file, std::uint64_t offset, std::uint64_t count);

}  // namespace container
