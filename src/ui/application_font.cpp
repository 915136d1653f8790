#include "application_font.h"

#include <QFile>
#include <QFontDatabase>

namespace ui {
namespace {

constexpr const char* kFamily = "Tahoma";
constexpr int kPixelSize = 11;

bool LoadCompatibleTahoma() {
    for (const char* path : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/fonts/truetype/wine/tahoma.ttf",
                             "/usr/local/share/wine/fonts/tahoma.ttf", "/opt/wine/share/wine/fonts/tahoma.ttf"}) {
        if (QFile::exists(path) && QFontDatabase::addApplicationFont(path) >= 0) return true;
    }
    return false;
}

}  // namespace

QFont ApplicationFont() {
    QFont font;
    font.setPixelSize(kPixelSize);
    if (QFontDatabase::hasFamily(kFamily)) {
        font.setFamily(kFamily);
    } else if (LoadCompatibleTahoma()) {
        font.setFamily(kFamily);
        // Wine's Tahoma runs about 3 % wider than the font the layout was
        // measured with; without this, the longest labels overrun their widths.
        font.setLetterSpacing(QFont::PercentageSpacing, 97);
    }
    return font;
}

}  // namespace ui
