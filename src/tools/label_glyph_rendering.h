#pragma once

#include <QFont>
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// The digits 0-9 drawn black on white in `font`, each in a cell of the
// widest digit's advance by the font's line height: coverage 0 (paper) to
// 255 (ink), row by row.
struct LabelGlyphs {
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> digits;  // 10 x (width * height)
};

LabelGlyphs RenderLabelGlyphs(const QFont& font);

// The C++ header that holds them for the contact sheet.
std::string LabelGlyphsHeader(const LabelGlyphs& glyphs);

}  // namespace tools
