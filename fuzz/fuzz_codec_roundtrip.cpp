// Encode then decode small bitmaps: every pixel must come back as its 16-bit
// reduction, transparent pixels as the marker's colour.
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/rgb565.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint32_t width = input.Byte() % 48, height = input.Byte() % 48;
    // A palette of up to 256 colours, so that runs and repeats occur.
    const std::size_t colours = 1 + input.Byte();
    std::vector<pictures::Color> palette(colours);
    for (auto& colour : palette) colour = static_cast<pictures::Color>(input.U32() & 0xFFFFFF);
    const bool withTransparent = input.Byte() & 1;
    const std::optional<pictures::Color> transparent =
        withTransparent ? std::optional(palette[input.Byte() % colours]) : std::nullopt;

    pictures::Bitmap bitmap(width, height);
    for (auto& pixel : bitmap.pixels()) pixel = palette[input.Byte() % colours];

    const auto decoded = codec::DecodePictureWithTransparency(codec::EncodePicture(bitmap, transparent));
    if (decoded.bitmap.width() != width || decoded.bitmap.height() != height) __builtin_trap();
    const std::uint16_t t = codec::ColorToRgb565(transparent.value_or(pictures::kBlack));
    for (std::size_t i = 0; i < bitmap.pixels().size(); ++i) {
        std::uint16_t value = codec::ColorToRgb565(bitmap.pixels()[i]);
        if (withTransparent && value == t) {
            value = codec::kTransparencyMarker;
        } else if (withTransparent && value == codec::kTransparencyMarker) {
            value = 0;
        }
        if (decoded.bitmap.pixels()[i] != codec::Rgb565ToColor(value)) __builtin_trap();
    }
    return 0;
}
