#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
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
// as further pages.
//
// Cells are drawn in index order (one left out stays blank paper), and the
// sheet holds one row of cells at a time: the rows of each page are handed
// out, top to bottom, as soon as no later cell can touch them, so a sheet
// of any length costs one row of cells of memory.
class ContactSheet {
public:
    // Takes one row of pixels of page `page`, `PageWidth()` long.
    using RowTaker = std::function<void(std::size_t page, std::span<const pictures::Color> row)>;

    // Cells fit pictures shown at up to largestShown (larger ones show
    // their top-left part). `take` gets every row of every page, in order.
    ContactSheet(std::size_t entries, ShownSize largestShown, RowTaker take);

    // An entry's picture, as ShownPicture made it. Each draw is of an index
    // later than the ones drawn before (std::logic_error otherwise).
    void DrawShownPicture(std::size_t index, const pictures::Bitmap& shown);
    void DrawRawItem(std::size_t index, std::uint32_t width, std::uint32_t height);
    void DrawEmpty(std::size_t index);

    // Hands out every row left: nothing more is drawn.
    void Finish();

    std::size_t pageCount() const { return pageCount_; }
    std::size_t PageOf(std::size_t index) const { return index / (std::size_t{columns_} * rowsPerPage_); }
    std::uint32_t PageWidth() const;
    std::uint32_t PageHeight(std::size_t page) const;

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
    // The band of `index`'s row of cells, made the held one: the rows
    // before it are handed out.
    void HoldBandOf(std::size_t index);
    // Hands out the rows before row `row` of page `page`.
    void HandOutUntil(std::size_t page, std::uint32_t row);
    // Sets a pixel of the held band, given in page coordinates.
    void Set(std::uint32_t x, std::uint32_t y, pictures::Color color);
    void DrawFrameAndIndex(std::size_t index);
    void DrawIndex(std::size_t index);
    // Rows per page: its cell rows (the last page's may be fewer).
    std::size_t CellRowsOf(std::size_t page) const;

    std::uint32_t areaWidth_;  // of the picture inside a cell
    std::uint32_t areaHeight_;
    std::uint32_t cellWidth_;  // frame included
    std::uint32_t cellHeight_;
    std::uint32_t columns_;
    std::uint32_t rowsPerPage_;
    std::size_t cellRows_;  // of the whole sheet, at least one
    std::size_t pageCount_;
    RowTaker take_;
    // The held band: a row of cells with the gap above it, on page
    // `bandPage_` from page row `bandTop_`. Rows before it are final.
    pictures::Bitmap band_;
    std::size_t bandPage_ = 0;
    std::uint32_t bandTop_ = 0;
    // The next row to hand out: page and row.
    std::size_t takenPage_ = 0;
    std::uint32_t takenRow_ = 0;
    std::vector<pictures::Color> blankRow_;  // rows outside the held band: white paper
};

}  // namespace sheets
