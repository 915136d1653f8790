#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "firmware_bytes.h"
#include "img_entry.h"

namespace container {

// Lengths of raw items: a raw item reaches up to the nearest address of
// another entry lying after it. The addresses are sorted once, so each
// length is found in logarithmic time.
class RawItemLengths {
public:
    explicit RawItemLengths(std::span<const TImgEntry> entries);

    // The distance from `address` to the nearest greater entry address, or
    // nothing when no entry starts after it (the length is then unknown:
    // the wrapped distance of 2^32 - k can never be read).
    std::optional<std::uint32_t> LengthAt(std::uint32_t address) const;

private:
    std::vector<std::uint32_t> sortedAddresses_;
};

// Length of the C10 picture at `offset` of a file: its walk
// (codec::WalkC10Operations), made even.
// Control bytes past the end of the file raise "Read beyond end of file".
std::uint64_t MeasureC10Picture(const FirmwareReader& file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height);

}  // namespace container
