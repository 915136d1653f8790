/*
 * Lays out a grid of equal cells on one white bitmap and paints entries into it. The constructor
 * fixes the scale, the cell size and the number of columns, and the draw methods work out a cell's
 * place from these and the index alone, so cells may be painted in any order. Pictures shrink by
 * picking pixels, without averaging. Each draw method ends by writing the index. An index is
 * expected to lie below the entry count that sized the sheet.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace codec {
namespace {

constexpr std::uint32_t kMaxSide = 128;    // of the pictures considered
constexpr std::uint32_t kShownSide = 64;   // of a picture as shown
constexpr std::uint32_t kMargin = 2;       // around each picture
constexpr std::uint32_t kLabelHeight = 9;  // digits 5 pixels high, with space around
constexpr std::uint32_t kChecker = 4;      // checkerboard squares
constexpr Color kLightSquare = MakeColor(255, 255, 255);
constexpr Color kDarkSquare = MakeColor(204, 204, 204);
constexpr Color kRawGrey = MakeColor(160, 160, 160);

// Digits 0-9 in 3 x 5 pixels, one row per 3 bits (top row first).
constexpr std::uint16_t kDigitRows[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

}  // namespace

ContactSheet::ContactSheet(std::size_t entries, std::uint32_t pictureWidth, std::uint32_t pictureHeight) {
    pictureWidth = std::clamp<std::uint32_t>(pictureWidth, 1, kMaxSide);
    pictureHeight = std::clamp<std::uint32_t>(pictureHeight, 1, kMaxSide);
    // Rounds up: a largest side of 64 gives 127 / 64 = 1, and 65 gives 128 / 64 = 2.
    scale_ = (std::max(pictureWidth, pictureHeight) + kShownSide - 1) / kShownSide;
    // The minimum of 16 makes a cell at least 20 wide, enough for a five-digit index of 19 pixels
    // under even the narrowest pictures.
    pictureWidth_ = std::max<std::uint32_t>((pictureWidth + scale_ - 1) / scale_, 16);
    pictureHeight_ = (pictureHeight + scale_ - 1) / scale_;
    cellWidth_ = pictureWidth_ + 2 * kMargin;
    cellHeight_ = pictureHeight_ + 2 * kMargin + kLabelHeight;
    // Roughly square: columns x cellWidth close to rows x cellHeight.
    const double ideal = std::sqrt(static_cast<double>(std::max<std::size_t>(entries, 1)) * cellHeight_ / cellWidth_);
    // For 1,500 entries of 64 x 64, cells are 68 x 77 and ideal is about 41.2, so 41 columns and
    // 37 rows make a sheet of 2788 x 2849.
    columns_ = std::max<std::uint32_t>(1, static_cast<std::uint32_t>(std::lround(ideal)));
    const auto rows = static_cast<std::uint32_t>((entries + columns_ - 1) / columns_);
    // With no entries rows is 0, and the sheet still gets one blank cell.
    sheet_ = Bitmap(columns_ * cellWidth_, std::max<std::uint32_t>(rows, 1) * cellHeight_, kWhite);
}

std::uint32_t ContactSheet::CellLeft(std::size_t index) const {
    return static_cast<std::uint32_t>(index % columns_) * cellWidth_;
}

std::uint32_t ContactSheet::CellTop(std::size_t index) const {
    return static_cast<std::uint32_t>(index / columns_) * cellHeight_;
}

void ContactSheet::DrawPicture(std::size_t index, const Bitmap& picture, const std::vector<bool>& transparent) {
    const std::uint32_t left = CellLeft(index) + kMargin, top = CellTop(index) + kMargin;
    // Rounding up keeps the last odd pixel: at scale 2 a width of 65 shows 33 pixels, the last
    // taken from column 64.
    const std::uint32_t width = std::min((picture.width() + scale_ - 1) / scale_, pictureWidth_);
    const std::uint32_t height = std::min((picture.height() + scale_ - 1) / scale_, pictureHeight_);
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t i = std::size_t{y * scale_} * picture.width() + x * scale_;
            Color color = picture.pixels()[i];
            // Pixels past the end of the flags count as opaque, so an empty vector means no
            // transparency.
            if (i < transparent.size() && transparent[i]) {
                color = ((x / kChecker + y / kChecker) % 2 == 0) ? kLightSquare : kDarkSquare;
            }
            sheet_.SetPixel(left + x, top + y, color);
        }
    }
    DrawIndex(index);
}

void ContactSheet::DrawRawItem(std::size_t index, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t left = CellLeft(index) + kMargin, top = CellTop(index) + kMargin;
    // The lower bound of 1 leaves a visible mark even for a width or height of 0.
    const std::uint32_t shownWidth = std::clamp<std::uint32_t>((width + scale_ - 1) / scale_, 1, pictureWidth_);
    const std::uint32_t shownHeight = std::clamp<std::uint32_t>((height + scale_ - 1) / scale_, 1, pictureHeight_);
    for (std::uint32_t y = 0; y < shownHeight; ++y) {
        for (std::uint32_t x = 0; x < shownWidth; ++x) {
            sheet_.SetPixel(left + x, top + y, kRawGrey);
        }
    }
    DrawIndex(index);
}

void ContactSheet::DrawEmpty(std::size_t index) { DrawIndex(index); }

void ContactSheet::DrawIndex(std::size_t index) {
    const std::string digits = std::to_string(index);
    // Each digit takes 3 pixels and a gap of 1, less the final gap: four digits need 15.
    const auto textWidth = static_cast<std::uint32_t>(digits.size() * 4 - 1);
    const std::uint32_t left = CellLeft(index) + (cellWidth_ > textWidth ? (cellWidth_ - textWidth) / 2 : 0);
    // Digits fill rows 2 to 6 of the 9-row label, leaving two blank rows above and below.
    const std::uint32_t top = CellTop(index) + cellHeight_ - kLabelHeight + 2;
    for (std::size_t d = 0; d < digits.size(); ++d) {
        for (std::uint32_t row = 0; row < 5; ++row) {
            for (std::uint32_t column = 0; column < 3; ++column) {
                // Bit 2 is the left column, so a row value of 6 lights the left and middle pixels.
                if ((kDigitRows[digits[d] - '0'][row] >> (2 - column)) & 1) {
                    const std::uint32_t x = left + static_cast<std::uint32_t>(d) * 4 + column;
                    if (x < sheet_.width()) sheet_.SetPixel(x, top + row, kBlack);
                }
            }
        }
    }
}

}  // namespace codec
