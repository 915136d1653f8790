/*
 * Reduces pictures to at most 64 pixels a side and lays them out as a paged grid of framed,
 * numbered cells, streaming the pages to a callback pixel row by pixel row. ShownPicture touches
 * no sheet state; ContactSheet fixes its layout in the constructor and then computes positions
 * from an index alone. A draw call goes through DrawFrameAndIndex to HoldBandOf, which sends the
 * finished rows to take_ and moves the one buffered band down the sheet. Finish has to come last,
 * or the final band never reaches take_.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "label_glyphs.h"

namespace sheets {
namespace {

// A cell, from the outside in: a 1-pixel frame, 3 pixels of paper, the
// picture area, 2 pixels, the index in one line of text, 3 pixels, the
// frame. Cells stand 4 pixels apart and 4 from the page's edges.
constexpr std::uint32_t kShownSide = 64;
constexpr std::uint32_t kFrame = 1;
constexpr std::uint32_t kPadding = 3;
constexpr std::uint32_t kLabelGap = 2;
constexpr std::uint32_t kGap = 4;
// Keeps cells of tiny pictures from shrinking further: with frame and padding a cell is at least
// 16 + 2 * (1 + 3) = 24 pixels wide.
constexpr std::uint32_t kMinAreaWidth = 16;
constexpr std::uint32_t kDigitAdvance = kLabelGlyphWidth + 1;  // a pixel between digits
constexpr std::uint32_t kMaxPageWidth = 2048;
constexpr std::uint32_t kMaxPageHeight = 8192;

constexpr std::uint32_t kChecker = 4;  // checkerboard squares
constexpr pictures::Color kLightSquare = pictures::MakeColor(255, 255, 255);
constexpr pictures::Color kDarkSquare = pictures::MakeColor(204, 204, 204);
constexpr pictures::Color kRawGrey = pictures::MakeColor(160, 160, 160);
constexpr pictures::Color kFrameGrey = pictures::MakeColor(128, 128, 128);

std::uint32_t LabelWidth(std::size_t index) {
    // The last digit has no pixel after it, hence the 1 taken off.
    return static_cast<std::uint32_t>(std::to_string(index).size()) * kDigitAdvance - 1;
}

pictures::Color Checker(std::uint32_t x, std::uint32_t y) {
    // The coordinates are those of the shown picture, so squares stay 4 pixels wide whatever the
    // reduction.
    return ((x / kChecker + y / kChecker) % 2 == 0) ? kLightSquare : kDarkSquare;
}

// A pixel as the sheet takes it: a transparent one is the square behind.
pictures::Color PixelOver(const pictures::Bitmap& picture, const std::vector<bool>& transparent, std::size_t i,
                          pictures::Color behind) {
    // The flags may be shorter than the picture, even empty: a pixel without a flag counts as
    // opaque.
    return (i < transparent.size() && transparent[i]) ? behind : picture.pixels()[i];
}

// The average of the block of `reduction` x `reduction` pixels whose top
// left is (x0, y0), clipped to the picture; transparent pixels count as
// `behind`.
pictures::Color BlockAverage(const pictures::Bitmap& picture, const std::vector<bool>& transparent, std::uint32_t x0,
                             std::uint32_t y0, std::uint32_t reduction, pictures::Color behind) {
    std::uint32_t red = 0, green = 0, blue = 0, count = 0;
    // Blocks at the right and bottom edges may be cut short, so the divisor is the count of pixels
    // really read. It is at least 1 as long as (x0, y0) lies inside the picture.
    const std::uint32_t x1 = std::min(x0 + reduction, picture.width());
    const std::uint32_t y1 = std::min(y0 + reduction, picture.height());
    for (std::uint32_t y = y0; y < y1; ++y) {
        for (std::uint32_t x = x0; x < x1; ++x) {
            const std::size_t i = std::size_t{y} * picture.width() + x;
            const pictures::Color color = PixelOver(picture, transparent, i, behind);
            red += pictures::RedOf(color);
            green += pictures::GreenOf(color);
            blue += pictures::BlueOf(color);
            ++count;
        }
    }
    // Adding half the count rounds to nearest, halves up: a sum of 10 over 4 pixels gives (10 + 2)
    // / 4 = 3.
    const auto mean = [count](std::uint32_t sum) { return static_cast<std::uint8_t>((sum + count / 2) / count); };
    return pictures::MakeColor(mean(red), mean(green), mean(blue));
}

// BlockAverage of the 2 x 2 pixels at (x0, y0), all inside the picture
// (the blocks of pictures up to 128 pixels), with the same result: red and
// blue added together, 16 bits apart, green on its own.
pictures::Color MeanOfFour(const pictures::Bitmap& picture, const std::vector<bool>& transparent, std::uint32_t x0,
                           std::uint32_t y0, pictures::Color behind) {
    // Each 16-bit lane reaches at most 4 * 255 + 2 = 1022, so the lower colour never carries into
    // the upper one. kHalfOfFour adds the rounding 2 to both lanes at once.
    constexpr std::uint32_t kRedBlue = 0x00FF00FF, kHalfOfFour = 0x00020002;
    const std::size_t top = std::size_t{y0} * picture.width() + x0, bottom = top + picture.width();
    std::uint32_t redBlue = 0, green = 0;
    for (const std::size_t i : {top, top + 1, bottom, bottom + 1}) {
        const auto color = static_cast<std::uint32_t>(PixelOver(picture, transparent, i, behind));
        redBlue += color & kRedBlue;
        green += (color >> 8) & 0xFF;
    }
    // The shift pushes the upper lane's two lowest bits into the top of the lower lane; the mask
    // clears them.
    redBlue = ((redBlue + kHalfOfFour) >> 2) & kRedBlue;
    green = (green + 2) >> 2;
    return static_cast<pictures::Color>(redBlue | (green << 8));
}

}  // namespace

ShownSize ShownSizeOf(std::uint32_t width, std::uint32_t height) {
    // Rounds up, so that 64 pixels give 1 and 65 give 2. The sizes below round up too, keeping a
    // partial last block: 129 x 10 has reduction 3 and is shown at 43 x 4.
    const std::uint32_t reduction = std::max<std::uint32_t>(1, (std::max(width, height) + kShownSide - 1) / kShownSide);
    return {(width + reduction - 1) / reduction, (height + reduction - 1) / reduction, reduction};
}

pictures::Bitmap ShownPicture(const pictures::Bitmap& picture, const std::vector<bool>& flags) {
    // A picture without a transparent pixel is read without its flags.
    static const std::vector<bool> kNoFlags;
    // With the empty vector, PixelOver stops at its size test and looks up no flag. Binding a
    // reference avoids copying the flags.
    const std::vector<bool>& transparent =
        std::find(flags.begin(), flags.end(), true) != flags.end() ? flags : kNoFlags;
    const ShownSize shown = ShownSizeOf(picture.width(), picture.height());
    pictures::Bitmap result(shown.width, shown.height);
    const std::uint32_t r = shown.reduction;
    for (std::uint32_t y = 0; y < shown.height; ++y) {
        for (std::uint32_t x = 0; x < shown.width; ++x) {
            const pictures::Color behind = Checker(x, y);
            pictures::Color color = 0;
            if (r == 1) {
                color = PixelOver(picture, transparent, std::size_t{y} * picture.width() + x, behind);
            } else if (r == 2 && 2 * x + 1 < picture.width() && 2 * y + 1 < picture.height()) {
                // Blocks cut by an odd edge fail the test above and go to BlockAverage: at width
                // 65 the last column, x = 32, would need source column 65, which doesn't exist.
                color = MeanOfFour(picture, transparent, 2 * x, 2 * y, behind);
            } else {
                color = BlockAverage(picture, transparent, x * r, y * r, r, behind);
            }
            result.SetPixel(x, y, color);
        }
    }
    return result;
}

ContactSheet::ContactSheet(std::size_t entries, ShownSize largestShown, RowTaker take) : take_(std::move(take)) {
    // The last index has the longest label, so room for it is room for all. Without the test for
    // zero, entries - 1 would wrap.
    areaWidth_ =
        std::max({std::min(largestShown.width, kShownSide), LabelWidth(entries == 0 ? 0 : entries - 1), kMinAreaWidth});
    areaHeight_ = std::clamp<std::uint32_t>(largestShown.height, 1, kShownSide);
    cellWidth_ = areaWidth_ + 2 * (kFrame + kPadding);
    cellHeight_ = areaHeight_ + kLabelGap + kLabelGlyphHeight + 2 * (kFrame + kPadding);
    const std::uint32_t pitchX = cellWidth_ + kGap, pitchY = cellHeight_ + kGap;

    // Roughly square, as wide as a page may be at most.
    const double ideal = std::sqrt(static_cast<double>(std::max<std::size_t>(entries, 1)) * pitchY / pitchX);
    // The page's leading gap comes off before dividing. With a 64-pixel area the pitch is 76, so
    // at most 2044 / 76 = 26 columns fit and the page is 4 + 26 * 76 = 1980 wide.
    columns_ = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::lround(ideal)), 1,
                                         std::max<std::uint32_t>(1, (kMaxPageWidth - kGap) / pitchX));
    rowsPerPage_ = std::max<std::uint32_t>(1, (kMaxPageHeight - kGap) / pitchY);
    // A sheet without entries still gets one row of cells, and so one page.
    cellRows_ = std::max<std::size_t>(1, (entries + columns_ - 1) / columns_);
    pageCount_ = (cellRows_ + rowsPerPage_ - 1) / rowsPerPage_;
    // Has to follow the layout above, since PageWidth reads columns_ and cellWidth_.
    blankRow_.assign(PageWidth(), pictures::kWhite);
}

std::uint32_t ContactSheet::PageWidth() const { return kGap + columns_ * (cellWidth_ + kGap); }

std::size_t ContactSheet::CellRowsOf(std::size_t page) const {
    // `page` must be below pageCount_, as the subtraction is unsigned. With 25 rows of cells and
    // 10 per page, page 2 has min(10, 5) = 5.
    return std::min<std::size_t>(rowsPerPage_, cellRows_ - page * rowsPerPage_);
}

// A page: a gap, then each row of cells followed by a gap.
std::uint32_t ContactSheet::PageHeight(std::size_t page) const {
    return kGap + static_cast<std::uint32_t>(CellRowsOf(page)) * (cellHeight_ + kGap);
}

std::uint32_t ContactSheet::CellLeft(std::size_t index) const {
    return kGap + static_cast<std::uint32_t>(index % columns_) * (cellWidth_ + kGap);
}

std::uint32_t ContactSheet::CellTop(std::size_t index) const {
    // The row within the whole sheet, then within its page: with 5 columns and 10 rows per page,
    // index 57 is in row 11, which is row 1 of page 1.
    return kGap + static_cast<std::uint32_t>(index / columns_ % rowsPerPage_) * (cellHeight_ + kGap);
}

std::uint32_t ContactSheet::PictureLeft(std::size_t index, std::uint32_t shownWidth) const {
    // The min keeps the unsigned difference from wrapping when the picture is wider than the area;
    // it then starts at the area's left edge. An odd spare pixel goes to the right: 9 in 16 leaves
    // 3 and 4.
    return CellLeft(index) + kFrame + kPadding + (areaWidth_ - std::min(shownWidth, areaWidth_)) / 2;
}

std::uint32_t ContactSheet::PictureTop(std::size_t index, std::uint32_t shownHeight) const {
    return CellTop(index) + kFrame + kPadding + (areaHeight_ - std::min(shownHeight, areaHeight_)) / 2;
}

void ContactSheet::HandOutUntil(std::size_t page, std::uint32_t row) {
    // Compares page first, then row; the target row itself is not handed out.
    while (takenPage_ < page || (takenPage_ == page && takenRow_ < row)) {
        const bool inBand =
            !band_.empty() && takenPage_ == bandPage_ && takenRow_ >= bandTop_ && takenRow_ < bandTop_ + band_.height();
        if (inBand) {
            take_(takenPage_,
                  std::span(band_.pixels()).subspan(std::size_t{takenRow_ - bandTop_} * band_.width(), band_.width()));
        } else {
            // Reached for rows of cells in which nothing was drawn and for the gap that closes a
            // page, which belongs to no band.
            take_(takenPage_, blankRow_);
        }
        if (++takenRow_ == PageHeight(takenPage_)) {
            ++takenPage_;
            takenRow_ = 0;
        }
    }
}

// A band is the gap above a row of cells and the cells: its top is the
// cells' top less the gap.
void ContactSheet::HoldBandOf(std::size_t index) {
    const std::size_t page = PageOf(index);
    const std::uint32_t top = CellTop(index) - kGap;
    // Further cells of the held row draw into the same band; clearing it here would erase their
    // neighbours.
    if (!band_.empty() && page == bandPage_ && top == bandTop_) return;
    // takenRow_ stands at the held band's top, so a cell of an earlier row or page ends here: its
    // rows have already gone to take_.
    if (page < takenPage_ || (page == takenPage_ && top < takenRow_)) {
        throw std::logic_error("contact sheet: cells are drawn in index order");
    }
    // Must run before the band is cleared and bandPage_ and bandTop_ change, because it reads the
    // old band through them.
    HandOutUntil(page, top);
    if (band_.empty()) {
        band_ = pictures::Bitmap(PageWidth(), cellHeight_ + kGap, pictures::kWhite);
    } else {
        std::fill(band_.pixels().begin(), band_.pixels().end(), pictures::kWhite);
    }
    bandPage_ = page;
    bandTop_ = top;
}

// The position just past the last page, reached when that page's last row wraps to row 0. A second
// call finds nothing left to hand out.
void ContactSheet::Finish() { HandOutUntil(pageCount_, 0); }

void ContactSheet::Set(std::uint32_t x, std::uint32_t y, pictures::Color color) {
    // `y` must lie within the held band, so HoldBandOf has to run first; `x` needs no shift
    // because the band is as wide as the page.
    band_.SetPixel(x, y - bandTop_, color);
}

void ContactSheet::DrawShownPicture(std::size_t index, const pictures::Bitmap& shown) {
    // Comes first because it makes this cell's band the held one, and bandTop_ is used below.
    DrawFrameAndIndex(index);
    const std::uint32_t width = std::min(shown.width(), areaWidth_), height = std::min(shown.height(), areaHeight_);
    const std::uint32_t left = PictureLeft(index, width), top = PictureTop(index, height) - bandTop_;
    for (std::uint32_t y = 0; y < height; ++y) {
        // Steps by the picture's full width even when fewer pixels are copied, so a clipped
        // picture keeps its rows aligned.
        const auto row = shown.pixels().begin() + std::ptrdiff_t{y} * shown.width();
        std::copy(row, row + width,
                  band_.pixels().begin() + static_cast<std::ptrdiff_t>(top + y) * band_.width() + left);
    }
}

void ContactSheet::DrawRawItem(std::size_t index, std::uint32_t width, std::uint32_t height) {
    DrawFrameAndIndex(index);
    // A side of zero counts as 1, so the item still leaves a mark: 200 x 0 is shown as a 50 x 1
    // box.
    const ShownSize shown = ShownSizeOf(std::max<std::uint32_t>(width, 1), std::max<std::uint32_t>(height, 1));
    const std::uint32_t shownWidth = std::min(shown.width, areaWidth_);
    const std::uint32_t shownHeight = std::min(shown.height, areaHeight_);
    const std::uint32_t left = PictureLeft(index, shownWidth), top = PictureTop(index, shownHeight);
    for (std::uint32_t y = 0; y < shownHeight; ++y) {
        for (std::uint32_t x = 0; x < shownWidth; ++x) Set(left + x, top + y, kRawGrey);
    }
}

// Unlike an index that is skipped, which leaves blank paper, this leaves a frame and a number.
void ContactSheet::DrawEmpty(std::size_t index) { DrawFrameAndIndex(index); }

void ContactSheet::DrawFrameAndIndex(std::size_t index) {
    HoldBandOf(index);
    const std::uint32_t left = CellLeft(index), top = CellTop(index);
    // Both are inclusive, the cell's last column and row.
    const std::uint32_t right = left + cellWidth_ - 1, bottom = top + cellHeight_ - 1;
    for (std::uint32_t x = left; x <= right; ++x) {
        Set(x, top, kFrameGrey);
        Set(x, bottom, kFrameGrey);
    }
    for (std::uint32_t y = top; y <= bottom; ++y) {
        Set(left, y, kFrameGrey);
        Set(right, y, kFrameGrey);
    }
    DrawIndex(index);
}

// The digits centred under the picture area, black ink on the white paper.
void ContactSheet::DrawIndex(std::size_t index) {
    const std::string digits = std::to_string(index);
    // The constructor made the area at least as wide as the last entry's label, so the difference
    // can't wrap for an index of this sheet.
    const std::uint32_t left = CellLeft(index) + kFrame + kPadding + (areaWidth_ - LabelWidth(index)) / 2;
    const std::uint32_t top = CellTop(index) + kFrame + kPadding + areaHeight_ + kLabelGap;
    for (std::size_t d = 0; d < digits.size(); ++d) {
        const std::uint8_t* glyph = kLabelGlyphs[digits[d] - '0'];
        const std::uint32_t glyphLeft = left + static_cast<std::uint32_t>(d) * kDigitAdvance;
        for (std::uint32_t y = 0; y < kLabelGlyphHeight; ++y) {
            for (std::uint32_t x = 0; x < kLabelGlyphWidth; ++x) {
                // Glyph values are ink coverage, turned here into brightness: 0 becomes 255, which
                // is skipped because the band is already white.
                const auto paper = static_cast<std::uint8_t>(255 - glyph[y * kLabelGlyphWidth + x]);
                if (paper != 255) Set(glyphLeft + x, top + y, pictures::MakeColor(paper, paper, paper));
            }
        }
    }
}

}  // namespace sheets
