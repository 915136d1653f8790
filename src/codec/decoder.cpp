#include "decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "c10_format.h"
#include "rgb565.h"

namespace codec {
namespace {

std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

// Produces pixels in order; those past the end of the picture are dropped.
class PixelSink {
public:
    explicit PixelSink(Bitmap& bitmap) : pixels_(bitmap.pixels()) {}

    bool full() const { return next_ == pixels_.size(); }
    void Emit(Color color) {
        if (!full()) pixels_[next_++] = color;
    }
    void EmitRun(Color color, std::size_t count) {
        const std::size_t stored = std::min(count, pixels_.size() - next_);
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(next_), stored, color);
        next_ += stored;
    }

private:
    std::vector<Color>& pixels_;
    std::size_t next_ = 0;
};

// Runs the operation stream from `position` until the picture is full, the
// data ends, or an operation cannot be carried out.
void RunOperations(std::span<const std::uint8_t> data, std::size_t position, const std::vector<Color>& palette,
                   PixelSink& sink) {
    const std::size_t end = data.size();
    while (position < end && !sink.full()) {
        const std::uint8_t control = data[position++];
        const std::size_t count = control & 0x3F;
        switch (control >> 6) {
            case kLiteralColors:
                if (end - position < 2 * count) return;
                for (std::size_t k = 0; k < count; ++k, position += 2) sink.Emit(Rgb565ToColor(Word(data, position)));
                break;
            case kLiteralIndices:
                if (end - position < count) return;
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint8_t index = data[position++];
                    if (index >= palette.size()) return;
                    sink.Emit(palette[index]);
                }
                break;
            case kColorRun:
                if (end - position < 2) return;
                sink.EmitRun(Rgb565ToColor(Word(data, position)), count);
                position += 2;
                break;
            default: {  // kPaletteRun
                if (end - position < 1) return;
                const std::uint8_t index = data[position++];
                if (count == 0) break;
                if (index >= palette.size()) return;
                sink.EmitRun(palette[index], count);
                break;
            }
        }
    }
}

}  // namespace

Bitmap DecodePicture(std::span<const std::uint8_t> data, Color displayColor, bool showTransparency) {
    const std::size_t paletteSize = data.size() >= 2 ? data[1] : 0;
    const std::size_t streamStart = kPaletteStart + 2 * paletteSize;
    if (data.size() < streamStart + kTrailerSize) {
        throw PictureFormatError("Данные картинки C10 слишком коротки: " + std::to_string(data.size()) +
                                 " байт при палитре из " + std::to_string(paletteSize) + " цветов");
    }
    const std::uint16_t width = Word(data, data.size() - 4);
    const std::uint16_t height = Word(data, data.size() - 2);
    if (std::uint64_t{width} * height > kMaxDecodedPixels) {
        throw PictureFormatError("Картинка C10 слишком велика: " + std::to_string(width) + " x " +
                                 std::to_string(height) + " точек");
    }

    const std::uint16_t displayValue = ColorToRgb565(displayColor);
    std::vector<Color> palette(paletteSize);
    for (std::size_t k = 0; k < paletteSize; ++k) {
        std::uint16_t value = Word(data, kPaletteStart + 2 * k);
        if (showTransparency && value == kTransparencyMarker) value = displayValue;
        palette[k] = Rgb565ToColor(value);
    }

    Bitmap bitmap(width, height, kBlack);
    PixelSink sink(bitmap);
    RunOperations(data, streamStart, palette, sink);
    return bitmap;
}

}  // namespace codec
