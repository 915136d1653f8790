#pragma once

#include <QLabel>
#include <QObject>
#include <QPushButton>

#include "combo_edit.h"
#include "dialogs.h"

namespace ui {

// Page 3, "3. Сборка bin'а": the work directory and the new firmware file,
// and the build.
class BuildPage : public QObject {
public:
    BuildPage(QWidget* sheet, Dialogs& dialogs);

    FileDialog SaveDialog1;

    // --- Controls, by their labels ---------------------------------------------
    QLabel* fsLabel11;           // "Каталог распакованного bin'а:"
    TfsComboEdit* fsComboEdit5;  // the work directory
    QLabel* fsLabel10;           // "Новый файл прошивки:"
    TfsComboEdit* fsComboEdit4;  // the new firmware file
    QPushButton* fsBitBtn4;      // "Приступить"

    // --- Handlers -----------------------------------------------------------
    void fsComboEdit4ButtonClick(QObject* sender);
    void fsComboEdit5ButtonClick(QObject* sender);
    void fsBitBtn4Click(QObject* sender);

private:
    Dialogs& dialogs_;
};

}  // namespace ui
