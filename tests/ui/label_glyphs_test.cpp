#include <gtest/gtest.h>

#include <algorithm>

#include "sheets/label_glyphs.h"
#include "tools/label_glyph_rendering.h"
#include "ui/application_font.h"

// The contact sheet's digits are the window font's digits as QPainter draws
// them now; when the font or its rendering changes, the table is made again
// with c100pic-label-glyphs.
TEST(LabelGlyphs, TheTableIsWhatQPainterDrawsInTheWindowFont) {
    const tools::LabelGlyphs glyphs = tools::RenderLabelGlyphs(ui::ApplicationFont());
    ASSERT_EQ(glyphs.width, static_cast<int>(sheets::kLabelGlyphWidth));
    ASSERT_EQ(glyphs.height, static_cast<int>(sheets::kLabelGlyphHeight));
    for (std::size_t digit = 0; digit < 10; ++digit) {
        EXPECT_TRUE(std::equal(glyphs.digits[digit].begin(), glyphs.digits[digit].end(), sheets::kLabelGlyphs[digit]))
            << "digit " << digit << " differs: run c100pic-label-glyphs > src/sheets/label_glyphs.h";
    }
}
