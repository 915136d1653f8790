#include "encoder.h"

#include <algorithm>
#include <array>
#include <string>

#include "c10_format.h"
#include "rgb565.h"

namespace codec {
namespace {

constexpr std::uint8_t kNotInPalette = 0xFF;

// Pixels are coded by key: a 16-bit colour, or kOpaqueMarker for a pixel of
// the marker's value that must stay opaque. Such a pixel never enters the
// palette (there the value would mark it transparent); it is written as
// the value 0x0001 in literal colours and colour runs, which the decoder
// shows as the opaque colour (0, 0, 8).
using PixelKey = std::uint32_t;
constexpr PixelKey kOpaqueMarker = 0x10000;
constexpr std::size_t kKeyCount = 0x10001;

std::uint16_t StoredValue(PixelKey key) {
    return key == kOpaqueMarker ? kTransparencyMarker : static_cast<std::uint16_t>(key);
}

// Every pixel's key: its RGB565 value, or the marker where it is
// transparent. With a transparent colour, its pixels
// become the marker and genuine marker values black. With per-pixel flags
// instead (transparency that came with the picture, as alpha), flagged
// pixels become the marker and the others keep their colour: a genuine
// marker value stays an opaque literal.
std::vector<PixelKey> PixelKeys(const pictures::Bitmap& bitmap, std::optional<pictures::Color> transparentColor,
                                const std::vector<bool>& transparentPixels) {
    std::vector<PixelKey> keys(bitmap.pixels().size());
    std::transform(bitmap.pixels().begin(), bitmap.pixels().end(), keys.begin(), ColorToRgb565);
    if (!transparentColor && transparentPixels.empty()) return keys;
    const bool byColor = transparentColor.has_value();
    const std::uint16_t transparent = ColorToRgb565(transparentColor.value_or(pictures::kBlack));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const bool flagged = i < transparentPixels.size() && transparentPixels[i];
        if (flagged || (byColor && keys[i] == transparent)) {
            keys[i] = kTransparencyMarker;
        } else if (keys[i] == kTransparencyMarker) {
            keys[i] = byColor ? 0 : kOpaqueMarker;
        }
    }
    return keys;
}

struct ColorCount {
    PixelKey value;
    std::uint32_t count;
};

// The palette: the colours in order of first appearance with their counts,
// cut to the 127 most frequent when there are more. Only a palette entry
// makes pixels transparent, so a marker left out of the 127 takes the last
// slot from the colour that held it.
std::vector<std::uint16_t> ChoosePalette(const std::vector<PixelKey>& keys) {
    std::vector<ColorCount> table;
    std::vector<std::int32_t> positionOf(kKeyCount, -1);
    for (PixelKey value : keys) {
        if (value == kOpaqueMarker) continue;
        std::int32_t& position = positionOf[value];
        if (position < 0) {
            position = static_cast<std::int32_t>(table.size());
            table.push_back({value, 0});
        }
        ++table[static_cast<std::size_t>(position)].count;
    }
    if (table.size() > kMaxPaletteSize) {
        std::stable_sort(table.begin(), table.end(),
                         [](const ColorCount& a, const ColorCount& b) { return a.count > b.count; });
        const auto marker = std::find_if(table.begin(), table.end(),
                                         [](const ColorCount& entry) { return entry.value == kTransparencyMarker; });
        if (marker != table.end() && marker - table.begin() >= static_cast<std::ptrdiff_t>(kMaxPaletteSize)) {
            table[kMaxPaletteSize - 1] = *marker;
        }
        table.resize(kMaxPaletteSize);
    }
    std::vector<std::uint16_t> palette(table.size());
    std::transform(table.begin(), table.end(), palette.begin(),
                   [](const ColorCount& entry) { return static_cast<std::uint16_t>(entry.value); });
    return palette;
}

class StreamWriter {
public:
    explicit StreamWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Byte(std::uint8_t value) { out_.push_back(value); }
    void Word(std::uint16_t value) {
        out_.push_back(static_cast<std::uint8_t>(value));
        out_.push_back(static_cast<std::uint8_t>(value >> 8));
    }

private:
    std::vector<std::uint8_t>& out_;
};

// The operations: runs of one value, and groups of literals in between,
// of at most 63 pixels each. Near the end the bounds fall one pixel
// short (a run takes pixels below N - 1, a literal group after its first
// pixel only pixels below N - 2), so the last pixel is always a group of one.
void WriteOperations(const std::vector<PixelKey>& keys, const std::array<std::uint8_t, kKeyCount>& indexOf,
                     StreamWriter& out) {
    const std::int64_t n = static_cast<std::int64_t>(keys.size());
    auto index = [&](std::int64_t i) { return indexOf[keys[static_cast<std::size_t>(i)]]; };
    auto inPalette = [&](std::int64_t i) { return index(i) != kNotInPalette; };
    auto value = [&](std::int64_t i) { return keys[static_cast<std::size_t>(i)]; };

    for (std::int64_t i = 0; i < n;) {
        std::int64_t run = 1;
        while (run < kMaxCount && i + run < n - 1 && value(i + run) == value(i)) ++run;

        if (run >= 2) {
            if (inPalette(i)) {
                out.Byte(ControlByte(kPaletteRun, static_cast<unsigned>(run)));
                out.Byte(index(i));
            } else {
                out.Byte(ControlByte(kColorRun, static_cast<unsigned>(run)));
                out.Word(StoredValue(value(i)));
            }
            i += run;
        } else if (!inPalette(i)) {
            std::int64_t count = 1;
            while (count < kMaxCount && i + count < n - 2 && !inPalette(i + count) &&
                   value(i + count) != value(i + count + 1)) {
                ++count;
            }
            out.Byte(ControlByte(kLiteralColors, static_cast<unsigned>(count)));
            for (std::int64_t k = 0; k < count; ++k) out.Word(StoredValue(value(i + k)));
            i += count;
        } else {
            std::int64_t count = 1;
            while (count < kMaxCount && i + count < n - 2 && inPalette(i + count) &&
                   index(i + count) != index(i + count + 1)) {
                ++count;
            }
            out.Byte(ControlByte(kLiteralIndices, static_cast<unsigned>(count)));
            for (std::int64_t k = 0; k < count; ++k) out.Byte(index(i + k));
            i += count;
        }
    }
}

}  // namespace

std::vector<std::uint8_t> EncodePicture(const pictures::Bitmap& bitmap, std::optional<pictures::Color> transparentColor,
                                        const std::vector<bool>& transparentPixels) {
    if (bitmap.width() > 0xFFFF || bitmap.height() > 0xFFFF) {
        throw PictureFormatError("Картинка слишком велика для формата C10: " + std::to_string(bitmap.width()) + " x " +
                                 std::to_string(bitmap.height()) + " точек (не более 65535 по стороне)");
    }
    const std::vector<PixelKey> keys = PixelKeys(bitmap, transparentColor, transparentPixels);
    const std::vector<std::uint16_t> palette = ChoosePalette(keys);

    std::array<std::uint8_t, kKeyCount> indexOf;
    indexOf.fill(kNotInPalette);
    for (std::size_t k = 0; k < palette.size(); ++k) indexOf[palette[k]] = static_cast<std::uint8_t>(k);

    std::vector<std::uint8_t> encoded;
    encoded.reserve(kPaletteStart + 2 * palette.size() + 2 * keys.size() + 8);
    StreamWriter out(encoded);
    out.Byte(kFormatTag);
    out.Byte(static_cast<std::uint8_t>(palette.size()));
    for (std::uint16_t colour : palette) out.Word(colour);
    WriteOperations(keys, indexOf, out);
    if (encoded.size() % 2 != 0) out.Byte(0);
    out.Word(static_cast<std::uint16_t>(bitmap.width()));
    out.Word(static_cast<std::uint16_t>(bitmap.height()));
    return encoded;
}

std::vector<bool> PixelsOfTransparentColor(const pictures::Bitmap& bitmap, pictures::Color transparentColor) {
    const std::uint16_t transparent = ColorToRgb565(transparentColor);
    const std::vector<pictures::Color>& pixels = bitmap.pixels();
    std::vector<bool> flags(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) flags[i] = ColorToRgb565(pixels[i]) == transparent;
    return flags;
}

}  // namespace codec
