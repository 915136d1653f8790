#pragma once

// Hand-made BMP files for the picture-file tests.
#include <cstdint>
#include <vector>

#include "temp_dir.h"

namespace testing_support {

inline void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A Windows bitmap file with a 40-byte info header; `palette` holds BGRA
// quads, `masks` (for bit fields) follow the header.
inline Bytes Bmp(std::int32_t width, std::int32_t height, std::uint16_t bitCount, std::uint32_t compression,
                 const Bytes& palette, const Bytes& pixels, const std::vector<std::uint32_t>& masks = {}) {
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(14 + 40 + 4 * masks.size() + palette.size());
    Bytes out = {'B', 'M'};
    Put32(out, dataOffset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, compression);
    Put32(out, static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<std::uint32_t>(palette.size() / 4));
    Put32(out, 0);
    for (std::uint32_t mask : masks) Put32(out, mask);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

// An OS/2 1.x bitmap (12-byte header, 3-byte palette entries BGR); the
// pixels start right after the palette it is given, however short.
inline Bytes Os2Bmp(std::uint16_t width, std::uint16_t height, std::uint16_t bitCount, const Bytes& palette,
                    const Bytes& pixels) {
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(14 + 12 + palette.size());
    Bytes out = {'B', 'M'};
    Put32(out, dataOffset + static_cast<std::uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, dataOffset);
    Put32(out, 12);
    Put16(out, width);
    Put16(out, height);
    Put16(out, 1);
    Put16(out, bitCount);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

}  // namespace testing_support
