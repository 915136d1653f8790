#pragma once

#include <QCoreApplication>

namespace ui {

// Loads Qt's own Russian texts (the buttons and labels of standard dialogs
// and message boxes: "Да", "Отмена", ...), built into the program. False
// when they cannot be loaded; the texts then stay English.
bool InstallQtRussianTranslations(QCoreApplication& application);

}  // namespace ui
