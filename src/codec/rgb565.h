#pragma once

#include <cstdint>

#include "pictures/bitmap.h"

// 16-bit colours (RGB565): red in bits 15-11, green in 10-5, blue in 4-0.
namespace codec {

// The palette value that marks the transparent colour: red 0, green 0, blue 8.
inline constexpr std::uint16_t kTransparencyMarker = 0x0001;

// Each field shifted up; the low bits stay 0 (0xFFFF gives 248, 252, 248).
inline constexpr pictures::Color Rgb565ToColor(std::uint16_t value) {
    return pictures::MakeColor(static_cast<std::uint8_t>((value >> 11) << 3),
                               static_cast<std::uint8_t>(((value >> 5) & 0x3F) << 2),
                               static_cast<std::uint8_t>((value & 0x1F) << 3));
}

// The low 3, 2 and 3 bits are dropped, never rounded (236, 0, 140 gives 0xE811).
inline constexpr std::uint16_t ColorToRgb565(pictures::Color color) {
    return static_cast<std::uint16_t>(((pictures::RedOf(color) >> 3) << 11) | ((pictures::GreenOf(color) >> 2) << 5) |
                                      (pictures::BlueOf(color) >> 3));
}

}  // namespace codec
