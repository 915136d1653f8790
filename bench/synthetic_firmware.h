#pragma once

#include <cstdint>
#include <vector>

namespace bench {

inline constexpr std::uint32_t kLoadAddress = 0x2000000;

struct SyntheticFirmware {
    std::vector<std::uint8_t> bytes;
    std::uint32_t tableOffset = 0;
    std::size_t entries = 0;
};

// A firmware file with `entries` items, about half of them placed before the
// tables and half after. Every other item is a C10 picture of `side` x `side`
// pixels coded as literal-index groups (many operations for the walk), the
// rest raw items of `rawSize` bytes. `gap` bytes of 0xFF (erased flash)
// lie between the header and the first item.
SyntheticFirmware MakeFirmware(std::size_t entries, std::uint16_t side, std::uint32_t rawSize, std::uint32_t gap = 0);

// The same layout with pictures that differ from each other, and raw items
// of text-like bytes: words of a small vocabulary, so that runs repeat
// within and across items, as in a real firmware's menus and messages.
SyntheticFirmware MakeTextFirmware(std::size_t entries, std::uint16_t side, std::uint32_t rawSize);

// A firmware file of `length` bytes in which no table can be found.
std::vector<std::uint8_t> MakeFirmwareWithoutTable(std::uint32_t length);

}  // namespace bench
