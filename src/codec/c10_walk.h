#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "c10_format.h"

namespace codec {

// The walk that measures a C10 picture without decoding it: from 2 + 2P on,
// each control byte and its operands, each adding its count of pixels
// whatever the operation (count 0 adds none but its operands are passed
// all the same), until the pixels reach width * height. Returns the length
// the operations take, before any fill byte; it may exceed what is
// available when the last operands run past it. Nothing when a byte the
// walk must read (the palette size, a control byte) lies beyond
// `available`. `byteAt(i)` gives the picture's byte i (i < available).
template <typename ByteAt>
std::optional<std::uint64_t> WalkC10Operations(ByteAt byteAt, std::uint64_t available, std::uint16_t width,
                                               std::uint16_t height) {
    if (available < kPaletteStart) return std::nullopt;
    const std::uint64_t pixelsWanted = std::uint64_t{width} * height;
    std::uint64_t length = kPaletteStart + 2 * std::uint64_t{byteAt(1)};
    std::uint64_t pixels = 0;
    while (pixels < pixelsWanted) {
        if (length >= available) return std::nullopt;
        const std::uint8_t control = byteAt(length);
        length += 1 + OperandBytes(control);
        pixels += CountOf(control);
    }
    return length;
}

// The same over a picture held whole (starting with its format tag).
inline std::optional<std::uint64_t> WalkC10Operations(std::span<const std::uint8_t> picture, std::uint16_t width,
                                                      std::uint16_t height) {
    return WalkC10Operations([&](std::uint64_t at) { return picture[static_cast<std::size_t>(at)]; }, picture.size(),
                             width, height);
}

}  // namespace codec
