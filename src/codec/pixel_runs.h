#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "c10_format.h"
#include "rgb565.h"

namespace codec {

// Where a whole Img<N>.c10 (C10 bytes, then the trailer) keeps its parts.
struct C10Layout {
    std::size_t paletteSize = 0;
    std::size_t operationsStart = 0;  // 2 + 2P
    std::uint16_t width = 0;          // from the trailer
    std::uint16_t height = 0;
    std::uint64_t pixels() const { return std::uint64_t{width} * height; }
};

// The layout of a C10 file, or PictureFormatError when its data is shorter
// than 2 + 2P + 4 bytes or its size is over `mostPixels`.
C10Layout ReadC10Layout(std::span<const std::uint8_t> file, std::uint64_t mostPixels);
// The same up to the decoder's own limit, or nothing where the decoder
// would refuse the file.
std::optional<C10Layout> ReadableC10Layout(std::span<const std::uint8_t> file);

inline std::uint16_t C10Word(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// One pixel as the file gives it: its RGB565 value, and whether it comes
// from a palette entry holding the transparency marker. Two pixels are the
// same on the phone exactly when these are equal.
struct PixelValue {
    std::uint16_t rgb565 = 0;
    bool transparent = false;
    bool operator==(const PixelValue&) const = default;
};

// Runs the operations of a C10 file, handing `run(value, count)` the pixels
// they make in order, as runs of one value (a literal makes runs of 1), each
// cut to the pixels the picture still lacks. The operations are read up to
// the end of `file` (its trailer included, as the phone reads on), and end
// early at an operand past that end or a palette index of P or more.
// Returns whether every pixel was made. The same, over the picture's first
// `firstPixels` pixels only (its size when it has fewer), stops there.
template <typename Run>
bool ForEachPixelRunOfFirst(std::span<const std::uint8_t> file, const C10Layout& layout, std::uint64_t firstPixels,
                            Run&& run) {
    std::array<PixelValue, 256> palette{};
    for (std::size_t k = 0; k < layout.paletteSize; ++k) {
        const std::uint16_t value = C10Word(file, kPaletteStart + 2 * k);
        palette[k] = {value, value == kTransparencyMarker};
    }
    const std::uint64_t wanted = std::min(firstPixels, layout.pixels());
    std::uint64_t made = 0;
    const auto emit = [&](PixelValue value, std::uint64_t count) {
        const std::uint64_t kept = std::min(count, wanted - made);
        if (kept > 0) run(value, static_cast<std::size_t>(kept));
        made += kept;
    };
    const std::size_t end = file.size();
    std::size_t position = layout.operationsStart;
    while (position < end && made < wanted) {
        const std::uint8_t control = file[position++];
        const std::size_t count = CountOf(control);
        if (end - position < OperandBytes(control)) break;
        switch (OperationOf(control)) {
            case kLiteralColors:
                for (std::size_t k = 0; k < count; ++k, position += 2) emit({C10Word(file, position), false}, 1);
                break;
            case kLiteralIndices:
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint8_t index = file[position++];
                    if (index >= layout.paletteSize) return made == wanted;
                    emit(palette[index], 1);
                }
                break;
            case kColorRun:
                emit({C10Word(file, position), false}, count);
                position += 2;
                break;
            default: {  // kPaletteRun
                const std::uint8_t index = file[position++];
                if (count == 0) break;
                if (index >= layout.paletteSize) return made == wanted;
                emit(palette[index], count);
                break;
            }
        }
    }
    return made == wanted;
}

template <typename Run>
bool ForEachPixelRun(std::span<const std::uint8_t> file, const C10Layout& layout, Run&& run) {
    return ForEachPixelRunOfFirst(file, layout, layout.pixels(), run);
}

}  // namespace codec
