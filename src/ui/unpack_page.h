#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "combo_edit.h"
#include "dialogs.h"
#include "repackth.h"

namespace ui {

// The fields of the other pages that page 1 fills in: the folder of page 2,
// and the folder and the new file of page 3.
struct ProposedFields {
    TfsComboEdit* pictureFolder = nullptr;  // fsComboEdit3
    TfsComboEdit* buildFolder = nullptr;    // fsComboEdit5
    TfsComboEdit* newFirmware = nullptr;    // fsComboEdit4
};

// Page 1, "1. Распаковка bin'а": the firmware file and the work directory,
// the table offset and load address, and the unpack job it starts,
// cancels and reports.
class UnpackPage : public QObject {
public:
    // Lays the page out on `sheet`. `unpackedInto` is told of every folder
    // an unpack completed in (page 2 shows it again when it is open there).
    UnpackPage(QWidget* sheet, Dialogs& dialogs, ProposedFields proposed,
               std::function<void(const std::string& folder)> unpackedInto);
    ~UnpackPage() override;

    // --- State --------------------------------------------------------------
    bool UnpackRunning = false;
    std::uint8_t UnpackResult = 0;
    std::unique_ptr<TRepack> RepackThread;
    // What the page says of how the last unpack ended ("Готово: …",
    // "Распаковка отменена: …", "Распаковка не выполнена…").
    std::string UnpackSummary;

    FileDialog OpenDialog1;

    // --- Controls, by their labels ---------------------------------------------
    QLabel* fsLabel1;              // "Файл прошивки (2-й bin файл):"
    TfsComboEdit* fsComboEdit1;    // the firmware file
    QLabel* fsLabel2;              // "Каталог распаковки:"
    TfsComboEdit* fsComboEdit2;    // the work directory
    QLabel* fsLabel3;              // "Адрес таблицы картинок:"
    QRadioButton* fsRadioButton1;  // "вручную"
    QLineEdit* fsEdit1;            // the table offset, hexadecimal
    QRadioButton* fsRadioButton2;  // "автоматически"
    QLabel* fsLabel5;              // "Адрес загрузки bin'а:"
    QLineEdit* fsEdit2;            // the load address, hexadecimal
    QPushButton* fsBitBtn1;        // "Приступить" / "Отменить"
    QLabel* fsLabel4;              // the job's phase, then the summary
    QProgressBar* ProgressBar1;

    // --- Handlers -----------------------------------------------------------
    void FormShow();
    void fsComboEdit1ButtonClick(QObject* sender);
    void fsComboEdit2ButtonClick(QObject* sender);
    void fsRadioButton1Click(QObject* sender);
    void fsBitBtn1Click(QObject* sender);

    // A firmware file chosen, dropped or given on the command line: this
    // page's field, and the folders and new file it proposes to the others.
    void TakeFirmwareFile(const std::string& firmware);
    // The table offset's field is enabled with its radio button.
    void UpdateControls();
    // Lets a running job go: it stops at its next safe point, and neither
    // its progress, its question nor its end reaches the page any more.
    void DetachFromJob();

private:
    void ShowEnding(const std::string& text);
    void SyncProgress(const std::string& statusText, std::uint8_t percent);
    void RepackTerminated(TRepack& job);
    void StartUnpackJob();

    Dialogs& dialogs_;
    std::string refusalNote_;  // the folder that could not be made, and why
    ProposedFields proposed_;
    std::function<void(const std::string& folder)> unpackedInto_;
};

}  // namespace ui
