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

// The walk of a C10 picture's operations over `picture` (which starts with
// the format tag; layout in codec/c10_format.h), for width x height pixels:
// from 2 + 2P on, each control byte and its operands, each adding its count
// of pixels whatever the operation, until the pixels reach width * height.
// Returns the length the operations take, before any fill byte; it may
// exceed picture.size() when the last operands run past it. Nothing when a
// byte the walk must read (the first two, a control byte) lies outside.
std::optional<std::uint64_t> WalkC10Operations(std::span<const std::uint8_t> picture, std::uint16_t width,
                                               std::uint16_t height);

// Length of the C10 picture at `offset` of a file: its walk, made even.
// Control bytes past the end of the file raise "Read beyond end of file".
std::uint64_t MeasureC10Picture(const FirmwareReader& file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height);

}  // namespace container
