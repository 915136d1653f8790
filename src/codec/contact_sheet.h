#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap.h"

namespace codec {

// Every entry of a work directory in one picture: a grid of cells in index
// order, left to right and top to bottom, each holding the entry's picture
// (transparent pixels over a checkerboard), a grey box for a raw item, or
// nothing for an entry without an item, with the index written under it.
// Pictures show at their own size up to 64 pixels a side; when the largest
// is bigger, every picture is shown reduced by the same whole factor (every
// second pixel for up to 128), so a sheet of 1,500 entries stays a picture
// that opens quickly.
class ContactSheet {
public:
    // Cells fit pictures of up to pictureWidth x pictureHeight (larger
    // pictures show their top-left part).
    ContactSheet(std::size_t entries, std::uint32_t pictureWidth, std::uint32_t pictureHeight);

    void DrawPicture(std::size_t index, const Bitmap& picture, const std::vector<bool>& transparent);
    void DrawRawItem(std::size_t index, std::uint32_t width, std::uint32_t height);
    void DrawEmpty(std::size_t index);

    const Bitmap& bitmap() const { return sheet_; }
    std::uint32_t columns() const { return columns_; }
    std::uint32_t cellWidth() const { return cellWidth_; }
    std::uint32_t cellHeight() const { return cellHeight_; }
    std::uint32_t scale() const { return scale_; }

private:
    void DrawIndex(std::size_t index);
    std::uint32_t CellLeft(std::size_t index) const;
    std::uint32_t CellTop(std::size_t index) const;

    std::uint32_t scale_;  // every scale-th pixel of a row and column is shown
    std::uint32_t pictureWidth_;
    std::uint32_t pictureHeight_;
    std::uint32_t cellWidth_;
    std::uint32_t cellHeight_;
    std::uint32_t columns_;
    Bitmap sheet_;
};

}  // namespace codec
