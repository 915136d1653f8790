#include "translations.h"

#include <QTranslator>

namespace ui {

// Qt's Russian texts are built into the program (see CMakeLists.txt).
bool InstallQtRussianTranslations(QCoreApplication& application) {
    auto* translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral(":/translations/qtbase_ru.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

}  // namespace ui
