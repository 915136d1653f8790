// Page 3: choosing the work directory and the new file, and building.
#include "build_page.h"

#include "bound_handler.h"
#include "build/firmware_build.h"
#include "control_layout.h"
#include "error_box.h"
#include "platform/directory_listing.h"
#include "platform/file_error.h"
#include "qt_text.h"
#include "workdir/required_files.h"

namespace ui {

// The sheet is the parent of this object and of the controls, so Qt deletes them with it. The
// dialogs are held by reference and must outlive the page. The control pointers have no initial
// value, so they are assigned before SetTabOrder and the bindings use them.
BuildPage::BuildPage(QWidget* sheet, Dialogs& dialogs) : QObject(sheet), dialogs_(dialogs) {
    fsLabel11 = Label(sheet, "fsLabel11", "Каталог распакованного bin'а:", 5, 10, 156, 13);
    fsComboEdit5 = Place(new TfsComboEdit(sheet), "fsComboEdit5", 160, 7, 431, 21);
    fsLabel10 = Label(sheet, "fsLabel10", "Новый файл прошивки:", 5, 35, 119, 13);
    fsComboEdit4 = Place(new TfsComboEdit(sheet), "fsComboEdit4", 125, 32, 466, 21);
    fsBitBtn4 = Place(new QPushButton(Q("Приступить"), sheet), "fsBitBtn4", 515, 100, 75, 25);
    SetTabOrder({fsComboEdit5, fsComboEdit4, fsBitBtn4});
    SaveDialog1 = {.kind = FileDialog::Kind::kSave,
                   .title = "Выберите файл прошивки",
                   .filter = kFirmwareFilter,
                   .defaultExtension = "*.bin",
                   .promptOverwrite = true};
    // Naming the handler's type here lets each call below pass only the control, signal and
    // method. BindHandler also catches what a handler throws, which fsBitBtn4Click relies on when
    // it rethrows.
    auto bind = [this](auto* control, auto signal, void (BuildPage::*handler)(QObject*)) {
        BindHandler(this, dialogs_, control, signal, handler);
    };
    bind(fsComboEdit4, &TfsComboEdit::buttonClick, &BuildPage::fsComboEdit4ButtonClick);
    bind(fsComboEdit5, &TfsComboEdit::buttonClick, &BuildPage::fsComboEdit5ButtonClick);
    bind(fsBitBtn4, &QPushButton::clicked, &BuildPage::fsBitBtn4Click);
}

void BuildPage::fsComboEdit4ButtonClick(QObject*) {
    // Cancelling leaves the field as it was.
    if (dialogs_.Execute(SaveDialog1)) fsComboEdit4->setText(QString::fromStdString(SaveDialog1.fileName));
}

void BuildPage::fsComboEdit5ButtonClick(QObject*) {
    if (const auto folder = dialogs_.BrowseForFolder(kFolderDialogText)) fsComboEdit5->setText(Q(*folder));
}

// Builds at most twice: the first attempt does not ask to replace other firmware, and only a
// report of kOtherFirmware followed by a yes leads to a second one with that option set. Each
// earlier return has already shown its own message, apart from a refusal, which ends quietly.
void BuildPage::fsBitBtn4Click(QObject*) {
    const std::string directory = fsComboEdit5->text().toStdString();
    const std::string output = fsComboEdit4->text().toStdString();
    // An empty field is named, in the words of its label.
    if (directory.empty() || output.empty()) {
        // With both fields empty only the directory is named, as it is tested first.
        dialogs_.ShowMessage(
            directory.empty() ? "Не выбран каталог распакованного bin'а!" : "Не выбран новый файл прошивки!", "Ошибка",
            MessageIcon::kError, MessageButtons::kOk);
        return;
    }
    const std::filesystem::path workDir = platform::PathFromUtf8(directory), target = platform::PathFromUtf8(output);
    build::BuildReport report;
    try {
        report = build::BuildFirmware(workDir, target);
    } catch (const platform::FileError&) {
        // A new file's folder that does not exist: the system's message, and
        // which folder is missing.
        std::error_code error;
        // Empty for a bare name such as "fw.bin", which has no folder to report. In that case, or
        // when the folder exists, the cause lies elsewhere and the same exception goes on to the
        // general error box. The error_code overload keeps the check from throwing an error of its
        // own.
        const std::filesystem::path folder = target.parent_path();
        if (folder.empty() || std::filesystem::exists(folder, error)) throw;
        // Must stay inside the catch block, where current_exception still refers to the FileError.
        // The note takes the place of the hint ShowErrorBox would otherwise look up.
        ShowErrorBox(dialogs_, std::current_exception(),
                     "Нет каталога для нового файла: " + platform::PathToUtf8(folder) + ".");
        return;
    }
    if (report.outcome == build::BuildOutcome::kMissingFiles) {
        dialogs_.ShowMessage(workdir::DescribeMissingFiles(workDir), "Ошибка", MessageIcon::kError,
                             MessageButtons::kOk);
        return;
    }
    if (report.outcome == build::BuildOutcome::kOtherFirmware) {
        const auto answer = dialogs_.ShowMessage(build::OtherFirmwareSentence(target) + " Заменить её?",
                                                 "Предупреждение", MessageIcon::kWarning, MessageButtons::kYesNo);
        if (answer != MessageAnswer::kYes) return;
        // Overwrites the first report, so the text below describes this run. It stands outside the
        // try, so an error here goes straight to BindHandler's guard.
        report = build::BuildFirmware(workDir, target, {.replaceOtherFirmware = true});
    }
    // The entries that kept their old address, the success text, then the
    // verification, the backup, the size and whether it grew; a failed
    // verification turns the box into a warning.
    std::string text;
    for (const build::ReportLine& line : build::BuildReportLines(report)) {
        // The line break goes before each line but the first, so the text neither starts nor ends
        // with an extra one.
        text += (text.empty() ? "" : "\n") + line.text;
    }
    if (report.Verified()) {
        dialogs_.ShowMessage(text, "Сборка", MessageIcon::kInformation, MessageButtons::kOk);
    } else {
        dialogs_.ShowMessage(text, "Предупреждение", MessageIcon::kWarning, MessageButtons::kOk);
    }
}

}  // namespace ui
