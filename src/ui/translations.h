#pragma once

#include <QCoreApplication>

namespace ui {

// Loads Qt's own Russian texts (the buttons and labels of standard dialogs
// and message boxes: "Да", "Отмена", ...) from Qt's translations folder.
// False when they are not installed; the texts then stay English.
bool InstallQtRussianTranslations(QCoreApplication& application);

}  // namespace ui
