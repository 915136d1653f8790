/*
 * Locates the parts of a C10 file from both ends: the palette size comes from its second byte, the
 * picture's sides from its last four. One reader throws on bad data, and the other wraps it to
 * give an empty result instead.
 */
#include "pixel_runs.h"

#include <string>

#include "decoder.h"

namespace codec {

C10Layout ReadC10Layout(std::span<const std::uint8_t> file, std::uint64_t mostPixels) {
    C10Layout layout;
    // A file under 2 bytes counts as having no palette, and the length check below then rejects
    // it.
    layout.paletteSize = file.size() >= 2 ? file[1] : 0;
    layout.operationsStart = kPaletteStart + 2 * layout.paletteSize;
    // With 3 colours the file needs 2 + 6 + 4 = 12 bytes. Passing this also keeps both trailer
    // reads inside the data.
    if (file.size() < layout.operationsStart + kTrailerSize) {
        throw PictureFormatError("Данные картинки C10 слишком коротки: " + std::to_string(file.size()) +
                                 " байт при палитре из " + std::to_string(layout.paletteSize) + " цветов");
    }
    layout.width = C10Word(file, file.size() - 4);
    layout.height = C10Word(file, file.size() - 2);
    if (layout.pixels() > mostPixels) {
        throw PictureFormatError("Картинка C10 слишком велика: " + std::to_string(layout.width) + " x " +
                                 std::to_string(layout.height) + " точек");
    }
    return layout;
}

std::optional<C10Layout> ReadableC10Layout(std::span<const std::uint8_t> file) {
    try {
        return ReadC10Layout(file, kMaxDecodedPixels);
    } catch (const PictureFormatError&) {
        return std::nullopt;
    }
}

}  // namespace codec
