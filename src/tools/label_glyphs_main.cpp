// Prints sheets/label_glyphs.h: the digits 0-9 as QPainter draws them in the
// window's font, one coverage byte per pixel. The contact sheet writes entry
// numbers with them, so that the command line draws the window's text
// without loading the window toolkit. Run again when the font changes:
//   build/bin/c100pic-label-glyphs > src/sheets/label_glyphs.h
#include <QGuiApplication>
#include <cstdio>

#include "label_glyph_rendering.h"
#include "platform/command_line.h"
#include "ui/application_font.h"

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::fputs(
            "Usage: c100pic-label-glyphs > src/sheets/label_glyphs.h\nPrints the digits as the window's font draws "
            "them.\n",
            stdout);
        return 0;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    const tools::LabelGlyphs glyphs = tools::RenderLabelGlyphs(ui::ApplicationFont());
    std::fputs(tools::LabelGlyphsHeader(glyphs).c_str(), stdout);
    return 0;
}
