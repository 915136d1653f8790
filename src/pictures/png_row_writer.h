#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "bitmap.h"

namespace pictures {

// How rows are filtered before they are compressed: as libpng's own search
// chooses for each row (the smallest files; what export writes), or not at
// all (faster, somewhat larger: for previews).
enum class PngFilters { kChosenPerRow, kNone };

// A PNG made row by row in memory, so that a large picture can be encoded
// while it is still being drawn: 8-bit RGB, or RGBA with `withAlpha`
// (alpha 0 where a row's pixel is flagged transparent, 255 elsewhere), not
// interlaced; the bytes libpng writes for the same rows at compression
// level 1 (png_writer.cpp). Whole pictures are encoded the same way
// (EncodePictureBytes), so both give the same bytes. Errors are
// PictureFileError.
class PngRowWriter {
public:
    PngRowWriter(std::uint32_t width, std::uint32_t height, bool withAlpha,
                 PngFilters filters = PngFilters::kChosenPerRow);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // The next row: `width` pixels, and with alpha their flags (empty: none
    // transparent).
    void AddRow(std::span<const Color> pixels, std::span<const bool> transparent = {});
    std::uint32_t rowsAdded() const;
    // The file, once every row is added (refused before).
    std::vector<std::uint8_t> Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace pictures
