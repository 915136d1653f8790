#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pictures/bitmap.h"

namespace sheets {

// The size a picture is shown at on a contact sheet: its own up to 64
// pixels a side; a larger one is reduced by the smallest whole factor that
// brings both sides to 64 or less.
struct ShownSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t reduction = 1;  // each shown pixel averages reduction x reduction pixels
};
ShownSize ShownSizeOf(std::uint32_t width, std::uint32_t height);

// A picture as a contact sheet shows it: at ShownSizeOf its size, each pixel
// the average of the block it stands for, transparent pixels taken as the
// checkerboard behind them. Pure, so that it can be made on another thread.
pictures::Bitmap ShownPicture(const pictures::Bitmap& picture, const std::vector<bool>& transparent);

// Every entry of a work directory on one or more pages: a grid of framed
// cells in index order, left to right and top to bottom, each holding the
// entry's picture (centred, transparent pixels over a checkerboard), a grey
// box for a raw item, or nothing for an entry without an item, and the
// entry's index under it inside the same frame, in the window's font.
// A page is at most 2,048 pixels wide and 8,192 tall; longer sheets go on
// as further pages. A page's bitmap is made when a cell is first drawn on
// it, and can be taken once its cells are drawn.
class ContactSheet {
public:
    // Cells fit pictures shown at up to largestShown (larger ones show
    // their top-left part).
    ContactSheet(std::size_t entries, ShownSize largestShown);

    // An entry's picture, as ShownPicture made it.
    void DrawShownPicture(std::size_t index, const pictures::Bitmap& shown);
    void DrawRawItem(std::size_t index, std::uint32_t width, std::uint32_t height);
    void DrawEmpty(std::size_t index);

    std::size_t pageCount() const { return pages_.size(); }
    std::size_t PageOf(std::size_t index) const { return index / (std::size_t{columns_} * rowsPerPage_); }
    // The page as drawn so far (blank when nothing is drawn on it yet).
    const pictures::Bitmap& DrawnPage(std::size_t page);
    // The page, drawn or not; the sheet keeps no copy.
    pictures::Bitmap TakePage(std::size_t page);

    std::uint32_t columns() const { return columns_; }
    std::uint32_t rowsPerPage() const { return rowsPerPage_; }
    std::uint32_t cellWidth() const { return cellWidth_; }
    std::uint32_t cellHeight() const { return cellHeight_; }
    // Where the cell of `index` starts on its page (its frame's top-left pixel).
    std::uint32_t CellLeft(std::size_t index) const;
    std::uint32_t CellTop(std::size_t index) const;
    // Where a picture shown at `shown` starts on the page.
    std::uint32_t PictureLeft(std::size_t index, std::uint32_t shownWidth) const;
    std::uint32_t PictureTop(std::size_t index, std::uint32_t shownHeight) const;

private:
    pictures::Bitmap& PageFor(std::size_t index);
    void DrawFrameAndIndex(std::size_t index);
    void DrawIndex(pictures::Bitmap& page, std::size_t index);

    std::size_t entries_;
    std::uint32_t areaWidth_;  // of the picture inside a cell
    std::uint32_t areaHeight_;
    std::uint32_t cellWidth_;  // frame included
    std::uint32_t cellHeight_;
    std::uint32_t columns_;
    std::uint32_t rowsPerPage_;
    std::vector<pictures::Bitmap> pages_;  // empty until drawn on, or after being taken
};

}  // namespace sheets
