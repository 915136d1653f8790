/*
 * Draws pairs of pictures side by side on one white sheet, in two passes. The first collects the
 * rows that fit and adds up the height the bitmap needs; the second places them by the same row
 * height, so the two sums must stay alike.
 */
#include "diff_sheet.h"

#include <algorithm>

#include "workdir/contact_sheet.h"

namespace sharing {
namespace {

constexpr std::uint32_t kMargin = 4;
constexpr std::uint32_t kGap = 12;  // between before and after
constexpr std::uint32_t kColumn = 64;
constexpr std::uint32_t kTallest = 8192;

void Paste(pictures::Bitmap& sheet, const pictures::Bitmap& shown, std::uint32_t left, std::uint32_t top) {
    for (std::uint32_t y = 0; y < shown.height(); ++y) {
        for (std::uint32_t x = 0; x < shown.width(); ++x) sheet.SetPixel(left + x, top + y, shown.Pixel(x, y));
    }
}

}  // namespace

DiffSheet MakeDiffSheet(const std::vector<EntryChange>& changes) {
    struct Row {
        pictures::Bitmap before, after;
    };
    std::vector<Row> rows;
    DiffSheet sheet;
    std::uint32_t height = kMargin;
    for (const EntryChange& change : changes) {
        if (!change.before || !change.after) continue;
        ++sheet.pictures;
        Row row{workdir::ShownPicture(change.before->bitmap, change.before->transparent),
                workdir::ShownPicture(change.after->bitmap, change.after->transparent)};
        const std::uint32_t rowHeight = std::max(row.before.height(), row.after.height()) + kMargin;
        // A row that does not fit is skipped without ending the loop, as a lower one after it may
        // still fit. Two 64-pixel pictures make a row of 68: 120 such rows reach 4 + 120 * 68 =
        // 8164, and one more would pass 8192.
        if (height + rowHeight > kTallest) continue;
        height += rowHeight;
        rows.push_back(std::move(row));
    }
    sheet.drawn = rows.size();
    // The width comes to 148 pixels. With no rows the height is still two margins, 8 pixels.
    sheet.bitmap = pictures::Bitmap(kMargin + kColumn + kGap + kColumn + kMargin, std::max(height, kMargin * 2),
                                    pictures::MakeColor(255, 255, 255));
    std::uint32_t top = kMargin;
    for (const Row& row : rows) {
        Paste(sheet.bitmap, row.before, kMargin, top);
        Paste(sheet.bitmap, row.after, kMargin + kColumn + kGap, top);
        top += std::max(row.before.height(), row.after.height()) + kMargin;
    }
    return sheet;
}

}  // namespace sharing
