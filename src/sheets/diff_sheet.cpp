/*
 * Stacks pairs of already reduced pictures into one white bitmap, before on the left and after on
 * the right. Adding a pair updates a running height and keeps copies of both pictures; finishing
 * allocates the bitmap from that height and pastes the rows downwards. Both steps work out a row's
 * height the same way, and they must stay in agreement.
 */
#include "diff_sheet.h"

#include <algorithm>

#include "contact_sheet.h"

namespace sheets {
namespace {

constexpr std::uint32_t kMargin = 4;
constexpr std::uint32_t kBetweenSides = 12;  // between before and after
constexpr std::uint32_t kColumn = 64;
constexpr std::uint32_t kTallest = 8192;

void Paste(pictures::Bitmap& sheet, const pictures::Bitmap& shown, std::uint32_t left, std::uint32_t top) {
    for (std::uint32_t y = 0; y < shown.height(); ++y) {
        for (std::uint32_t x = 0; x < shown.width(); ++x) sheet.SetPixel(left + x, top + y, shown.Pixel(x, y));
    }
}

}  // namespace

DiffSheetBuilder::DiffSheetBuilder() : height_(kMargin) {}

void DiffSheetBuilder::Add(const pictures::Bitmap& before, const pictures::Bitmap& after) {
    ++pictures_;
    const std::uint32_t rowHeight = std::max(before.height(), after.height()) + kMargin;
    // Pairs of 64-pixel pictures cost 68 each, so 120 fit: 4 + 120 x 68 = 8164. After a refusal
    // height_ is unchanged, so a later, lower row may still fit.
    if (height_ + rowHeight > kTallest) return;  // a row that does not fit is not drawn
    height_ += rowHeight;
    rows_.push_back({before, after});
}

DiffSheet DiffSheetBuilder::Finish() const {
    DiffSheet sheet;
    sheet.pictures = pictures_;
    sheet.drawn = rows_.size();
    sheet.bitmap = pictures::Bitmap(kMargin + kColumn + kBetweenSides + kColumn + kMargin,
                                    std::max(height_, kMargin * 2), pictures::MakeColor(255, 255, 255));
    std::uint32_t top = kMargin;
    for (const Row& row : rows_) {
        Paste(sheet.bitmap, row.before, kMargin, top);
        Paste(sheet.bitmap, row.after, kMargin + kColumn + kBetweenSides, top);
        top += std::max(row.before.height(), row.after.height()) + kMargin;
    }
    return sheet;
}

}  // namespace sheets
