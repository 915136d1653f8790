#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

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
// the format tag), for width x height pixels:
//   byte 0 tag 9, byte 1 palette size P, 2*P palette bytes, then control
//   bytes C (op = C >> 6, n = C & 63) each with its operands:
//     op 0: n 16-bit colours  (1 + 2n bytes)   op 1: n indices  (1 + n bytes)
//     op 2: one 16-bit colour (3 bytes)        op 3: one index  (2 bytes)
//   each adding n pixels, until the pixels reach width * height.
// Returns the length the operations take, before any fill byte; it may
// exceed picture.size() when the last operands run past it. Nothing when a
// byte the walk must read (the first two, a control byte) lies outside.
std::optional<std::uint64_t> WalkC10Operations(std::span<const std::uint8_t> picture, std::uint16_t width,
                                               std::uint16_t height);

// Length of the C10 picture at `offset` of a file: its walk, made even.
// Control bytes past the end of the file raise "Read beyond end of file".
std::uint64_t MeasureC10Picture(std::span<const std::uint8_t> file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height);

}  // namespace container
