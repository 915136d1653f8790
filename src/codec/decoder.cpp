/*
 * Turns C10 bytes into a bitmap with a transparency flag for each pixel. The layout is read first,
 * then ForEachPixelRun hands runs of equal pixels to a callback that fills bitmap and flags in
 * step. Decoding does not call RequireFormatTag, so callers who want the tag checked must do so
 * themselves.
 */
#include "decoder.h"

#include <algorithm>
#include <string>
#include <vector>

#include "c10_format.h"
#include "pixel_runs.h"
#include "rgb565.h"
#include "text/number_text.h"

namespace codec {

void RequireFormatTag(std::span<const std::uint8_t> data) {
    if (data.empty()) throw PictureFormatError("не картинка C10: файл пуст");
    if (data[0] != kFormatTag) {
        throw PictureFormatError("не картинка C10: первый байт " + text::FormatHexDigits(data[0], 2) +
                                 ", а у картинки C10 он 09");
    }
}

DecodedPicture DecodePictureWithTransparency(std::span<const std::uint8_t> data,
                                             std::optional<pictures::Color> displayColor) {
    const C10Layout layout = ReadC10Layout(data, kMaxDecodedPixels);
    // The round trip through RGB565 shows the marker in a colour the format itself can hold.
    const std::optional<pictures::Color> markerShownAs =
        displayColor ? std::optional(Rgb565ToColor(ColorToRgb565(*displayColor))) : std::nullopt;
    DecodedPicture picture{pictures::Bitmap(layout.width, layout.height, pictures::kBlack),
                           std::vector<bool>(layout.pixels(), false)};
    std::vector<pictures::Color>& pixels = picture.bitmap.pixels();
    std::size_t next = 0;
    picture.complete = ForEachPixelRun(data, layout, [&](PixelValue value, std::size_t count) {
        const pictures::Color color = value.transparent && markerShownAs ? *markerShownAs : Rgb565ToColor(value.rgb565);
        // The fill has no bounds check of its own and relies on the runs adding up to no more than
        // layout.pixels().
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(next), count, color);
        if (value.transparent) {
            std::fill_n(picture.transparent.begin() + static_cast<std::ptrdiff_t>(next), count, true);
        }
        next += count;
    });
    return picture;
}

pictures::Bitmap DecodePicture(std::span<const std::uint8_t> data, std::optional<pictures::Color> displayColor) {
    return DecodePictureWithTransparency(data, displayColor).bitmap;
}

}  // namespace codec
