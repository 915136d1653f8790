// The contact sheet: every entry in a framed cell with its index, on pages
// of bounded size.
#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <stdexcept>
#include <vector>

#include "sheets/contact_sheet.h"
#include "sheets/label_glyphs.h"
#include "test_colors.h"

using namespace pictures;
using namespace testing_support;

namespace {

// The darkest pixel of a rectangle of a page.
std::uint8_t Darkest(const Bitmap& page, std::uint32_t left, std::uint32_t top, std::uint32_t width,
                     std::uint32_t height) {
    std::uint8_t darkest = 255;
    for (std::uint32_t y = top; y < top + height; ++y) {
        for (std::uint32_t x = left; x < left + width; ++x)
            darkest = std::min(darkest, pictures::RedOf(page.Pixel(x, y)));
    }
    return darkest;
}

// The pages a sheet hands out, row by row, put together.
struct CollectedPages {
    std::vector<std::vector<Color>> pixels;  // by page
    std::uint32_t width = 0;

    sheets::ContactSheet::RowTaker Taker() {
        return [this](std::size_t page, std::span<const Color> row) {
            if (pixels.size() <= page) pixels.resize(page + 1);
            pixels[page].insert(pixels[page].end(), row.begin(), row.end());
            width = static_cast<std::uint32_t>(row.size());
        };
    }
    std::uint32_t Rows(std::size_t page) const { return static_cast<std::uint32_t>(pixels[page].size() / width); }
    Bitmap Page(std::size_t page) const {
        Bitmap bitmap(width, Rows(page));
        bitmap.pixels() = pixels[page];
        return bitmap;
    }
};

}  // namespace

TEST(ContactSheet, SmallPicturesAtFullSizeLargeOnesReducedEachIndexInItsFrame) {
    // The largest picture, 176 x 220, is shown reduced by 4 (44 x 55).
    CollectedPages collected;
    sheets::ContactSheet sheet(3, sheets::ShownSizeOf(176, 220), collected.Taker());
    EXPECT_EQ(sheets::ShownSizeOf(14, 14).reduction, 1u);
    EXPECT_EQ(sheet.cellWidth(), 44u + 8);
    EXPECT_EQ(sheet.cellHeight(), 55u + 8 + 2 + sheets::kLabelGlyphHeight);

    Bitmap icon(14, 14, kRed);
    sheet.DrawShownPicture(0, sheets::ShownPicture(icon, {}));
    Bitmap large(176, 220, kBlue);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) large.SetPixel(x, y, kRed);  // half of the first 4 x 4 block
    }
    sheet.DrawShownPicture(1, sheets::ShownPicture(large, {}));
    sheet.DrawEmpty(2);
    sheet.Finish();
    ASSERT_EQ(sheet.pageCount(), 1u);
    ASSERT_EQ(collected.pixels.size(), 1u);
    const Bitmap page = collected.Page(0);
    EXPECT_EQ(page.width(), sheet.PageWidth());
    EXPECT_EQ(page.height(), sheet.PageHeight(0));

    // The icon is centred at its own size: 14 red pixels across.
    const std::uint32_t iconLeft = sheet.PictureLeft(0, 14), iconTop = sheet.PictureTop(0, 14);
    EXPECT_EQ(page.Pixel(iconLeft, iconTop), kRed);
    EXPECT_EQ(page.Pixel(iconLeft + 13, iconTop + 13), kRed);
    EXPECT_EQ(page.Pixel(iconLeft + 14, iconTop), kWhite);
    EXPECT_EQ(page.Pixel(iconLeft - 1, iconTop), kWhite);
    // The large picture's first shown pixel averages its 4 x 4 block.
    EXPECT_EQ(page.Pixel(sheet.PictureLeft(1, 44), sheet.PictureTop(1, 55)), MakeColor(128, 0, 128));

    // Every cell, the empty one too, has a frame and its index inside it,
    // below the picture area; nothing is drawn between the cells.
    for (std::size_t index = 0; index < 3; ++index) {
        const std::uint32_t left = sheet.CellLeft(index), top = sheet.CellTop(index);
        EXPECT_NE(page.Pixel(left, top), kWhite) << index;
        EXPECT_NE(page.Pixel(left + sheet.cellWidth() - 1, top + sheet.cellHeight() - 1), kWhite) << index;
        const std::uint32_t labelTop = top + sheet.cellHeight() - 4 - sheets::kLabelGlyphHeight;
        EXPECT_LT(Darkest(page, left + 1, labelTop, sheet.cellWidth() - 2, sheets::kLabelGlyphHeight), 64) << index;
        EXPECT_EQ(Darkest(page, left + sheet.cellWidth(), top, 4, sheet.cellHeight()), 255) << index;
    }
}

// Rows are handed out as soon as no later cell can touch them, a row of
// cells at a time; every page comes out whole and within its bounds.
TEST(ContactSheet, LongSheetsGoOnPagesOfBoundedSizeHandedOutAsTheyAreDrawn) {
    CollectedPages collected;
    sheets::ContactSheet sheet(3000, sheets::ShownSizeOf(64, 64), collected.Taker());
    ASSERT_GT(sheet.pageCount(), 1u);
    sheet.DrawEmpty(0);
    EXPECT_TRUE(collected.pixels.empty());  // the first row of cells is still open
    sheet.DrawEmpty(sheet.columns());       // the second: the first row's rows are out
    ASSERT_EQ(collected.pixels.size(), 1u);
    EXPECT_EQ(collected.Rows(0), sheet.CellTop(sheet.columns()) - 4);
    EXPECT_THROW(sheet.DrawEmpty(1), std::logic_error);  // behind what is out
    sheet.DrawEmpty(2999);
    sheet.Finish();
    ASSERT_EQ(collected.pixels.size(), sheet.pageCount());
    std::size_t cells = 0;
    for (std::size_t page = 0; page < sheet.pageCount(); ++page) {
        EXPECT_EQ(collected.Rows(page), sheet.PageHeight(page));
        EXPECT_LE(collected.width, 2048u);
        EXPECT_LE(collected.Rows(page), 8192u);
        cells += std::size_t{sheet.columns()} * sheet.rowsPerPage();
    }
    EXPECT_GE(cells, 3000u);
    EXPECT_EQ(sheet.PageOf(2999), sheet.pageCount() - 1);
    EXPECT_EQ(sheet.CellTop(std::size_t{sheet.columns()} * sheet.rowsPerPage()),
              sheet.CellTop(0));  // a page's first row
    // The last cell's frame on the last page.
    const Bitmap last = collected.Page(sheet.pageCount() - 1);
    EXPECT_NE(last.Pixel(sheet.CellLeft(2999), sheet.CellTop(2999)), kWhite);
}

// A picture of 65 to 128 pixels is shown halved: each shown pixel the mean
// of its 2 x 2 block, rounded to the nearest, transparent pixels taken as
// the checkerboard square behind (white, or 204 grey, in squares of 4
// shown pixels); a block cut by an odd edge averages the pixels it has.
TEST(ContactSheet, AHalvedPictureShowsEachBlocksRoundedMeanOverTheCheckerboard) {
    std::uint32_t state = 5;
    const auto random = [&state] {
        state = state * 1103515245u + 12345u;
        return static_cast<std::uint8_t>(state >> 16);
    };
    for (const auto& [width, height] : {std::pair{128u, 128u}, {101u, 77u}, {66u, 127u}}) {
        Bitmap picture(width, height);
        std::vector<bool> transparent(std::size_t{width} * height);
        for (std::uint32_t y = 0; y < height; ++y) {
            for (std::uint32_t x = 0; x < width; ++x) {
                picture.SetPixel(x, y, MakeColor(random(), random(), random()));
                transparent[std::size_t{y} * width + x] = random() % 5 == 0;
            }
        }
        const Bitmap shown = sheets::ShownPicture(picture, transparent);
        ASSERT_EQ(shown.width(), (width + 1) / 2);
        ASSERT_EQ(shown.height(), (height + 1) / 2);
        for (std::uint32_t y = 0; y < shown.height(); ++y) {
            for (std::uint32_t x = 0; x < shown.width(); ++x) {
                const std::uint8_t square = (x / 4 + y / 4) % 2 == 0 ? 255 : 204;
                std::uint32_t sums[3] = {0, 0, 0}, count = 0;
                for (std::uint32_t py = 2 * y; py < std::min(2 * y + 2, height); ++py) {
                    for (std::uint32_t px = 2 * x; px < std::min(2 * x + 2, width); ++px) {
                        const bool clear = transparent[std::size_t{py} * width + px];
                        const Color color = clear ? MakeColor(square, square, square) : picture.Pixel(px, py);
                        sums[0] += RedOf(color);
                        sums[1] += GreenOf(color);
                        sums[2] += BlueOf(color);
                        ++count;
                    }
                }
                const auto mean = [count](std::uint32_t sum) {
                    return static_cast<std::uint8_t>((sum + count / 2) / count);
                };
                ASSERT_EQ(shown.Pixel(x, y), MakeColor(mean(sums[0]), mean(sums[1]), mean(sums[2])))
                    << width << " x " << height << " at " << x << ", " << y;
            }
        }
    }
}
