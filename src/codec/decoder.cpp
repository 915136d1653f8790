#include "decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "c10_format.h"
#include "rgb565.h"
#include "text/number_text.h"

namespace codec {
namespace {

std::uint16_t Word(std::span<const std::uint8_t> data, std::size_t at) {
    return static_cast<std::uint16_t>(data[at] | (data[at + 1] << 8));
}

struct PaletteEntry {
    pictures::Color color;
    bool marker;  // holds the transparency marker
};

// Produces pixels in order; those past the end of the picture are dropped.
class PixelSink {
public:
    explicit PixelSink(DecodedPicture& picture) : pixels_(picture.bitmap.pixels()), transparent_(picture.transparent) {}

    bool full() const { return next_ == pixels_.size(); }
    void Emit(pictures::Color color) { EmitRun({color, false}, 1); }
    void Emit(const PaletteEntry& entry) { EmitRun(entry, 1); }
    void EmitRun(pictures::Color color, std::size_t count) { EmitRun({color, false}, count); }
    void EmitRun(const PaletteEntry& entry, std::size_t count) {
        const std::size_t stored = std::min(count, pixels_.size() - next_);
        std::fill_n(pixels_.begin() + static_cast<std::ptrdiff_t>(next_), stored, entry.color);
        if (entry.marker) std::fill_n(transparent_.begin() + static_cast<std::ptrdiff_t>(next_), stored, true);
        next_ += stored;
    }

private:
    std::vector<pictures::Color>& pixels_;
    std::vector<bool>& transparent_;
    std::size_t next_ = 0;
};

// Runs the operation stream from `position` until the picture is full, the
// data ends, or an operation cannot be carried out.
void RunOperations(std::span<const std::uint8_t> data, std::size_t position, const std::vector<PaletteEntry>& palette,
                   PixelSink& sink) {
    const std::size_t end = data.size();
    while (position < end && !sink.full()) {
        const std::uint8_t control = data[position++];
        const std::size_t count = CountOf(control);
        if (end - position < OperandBytes(control)) return;
        switch (OperationOf(control)) {
            case kLiteralColors:
                for (std::size_t k = 0; k < count; ++k, position += 2) sink.Emit(Rgb565ToColor(Word(data, position)));
                break;
            case kLiteralIndices:
                for (std::size_t k = 0; k < count; ++k) {
                    const std::uint8_t index = data[position++];
                    if (index >= palette.size()) return;
                    sink.Emit(palette[index]);
                }
                break;
            case kColorRun:
                sink.EmitRun(Rgb565ToColor(Word(data, position)), count);
                position += 2;
                break;
            default: {  // kPaletteRun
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

void RequireFormatTag(std::span<const std::uint8_t> data) {
    if (data.empty()) throw PictureFormatError("не картинка C10: файл пуст");
    if (data[0] != kFormatTag) {
        throw PictureFormatError("не картинка C10: первый байт " + text::FormatHexDigits(data[0], 2) +
                                 ", а у картинки C10 он 09");
    }
}

DecodedPicture DecodePictureWithTransparency(std::span<const std::uint8_t> data,
                                             std::optional<pictures::Color> displayColor) {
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

    std::vector<PaletteEntry> palette(paletteSize);
    for (std::size_t k = 0; k < paletteSize; ++k) {
        const std::uint16_t value = Word(data, kPaletteStart + 2 * k);
        const bool marker = value == kTransparencyMarker;
        palette[k] = {marker && displayColor ? Rgb565ToColor(ColorToRgb565(*displayColor)) : Rgb565ToColor(value),
                      marker};
    }

    DecodedPicture picture{pictures::Bitmap(width, height, pictures::kBlack),
                           std::vector<bool>(std::size_t{width} * height, false)};
    PixelSink sink(picture);
    RunOperations(data, streamStart, palette, sink);
    picture.complete = sink.full();
    return picture;
}

pictures::Bitmap DecodePicture(std::span<const std::uint8_t> data, std::optional<pictures::Color> displayColor) {
    return DecodePictureWithTransparency(data, displayColor).bitmap;
}

}  // namespace codec
