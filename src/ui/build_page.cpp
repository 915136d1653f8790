// Page 3: choosing the work directory and the new file, and building.
#include "build/firmware_build.h"
#include "main_form.h"
#include "platform/directory_listing.h"
#include "qt_text.h"
#include "workdir/required_files.h"

void TMainForm::fsComboEdit4ButtonClick(QObject*) {
    if (dialogs_->Execute(SaveDialog1)) fsComboEdit4->setText(QString::fromStdString(SaveDialog1.fileName));
}

void TMainForm::fsComboEdit5ButtonClick(QObject*) {
    if (const auto folder = dialogs_->BrowseForFolder(kFolderDialogText)) fsComboEdit5->setText(ui::Q(*folder));
}

void TMainForm::fsBitBtn4Click(QObject*) {
    const std::string directory = fsComboEdit5->text().toStdString();
    const std::string output = fsComboEdit4->text().toStdString();
    if (directory.empty() || output.empty()) return;
    const std::filesystem::path workDir = platform::PathFromUtf8(directory), target = platform::PathFromUtf8(output);
    build::BuildReport report = build::BuildFirmware(workDir, target);
    if (report.outcome == build::BuildOutcome::kMissingFiles) {
        dialogs_->ShowMessage(workdir::DescribeMissingFiles(workDir), "Ошибка", ui::MessageIcon::kError,
                              ui::MessageButtons::kOk);
        return;
    }
    if (report.outcome == build::BuildOutcome::kOtherFirmware) {
        const auto answer =
            dialogs_->ShowMessage(build::OtherFirmwareSentence(target) + " Заменить её?", "Предупреждение",
                                  ui::MessageIcon::kWarning, ui::MessageButtons::kYesNo);
        if (answer != ui::MessageAnswer::kYes) return;
        report = build::BuildFirmware(workDir, target, {.replaceOtherFirmware = true});
    }
    // The entries that kept their old address, the success text, then the
    // verification, the backup, the size and whether it grew; a failed
    // verification turns the box into a warning.
    std::string text;
    for (const build::ReportLine& line : build::BuildReportLines(report)) {
        text += (text.empty() ? "" : "\n") + line.text;
    }
    if (report.Verified()) {
        dialogs_->ShowMessage(text, "Сборка", ui::MessageIcon::kInformation, ui::MessageButtons::kOk);
    } else {
        dialogs_->ShowMessage(text, "Предупреждение", ui::MessageIcon::kWarning, ui::MessageButtons::kOk);
    }
}
