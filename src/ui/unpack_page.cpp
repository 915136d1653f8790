// Page 1: choosing the firmware file and the work directory, and starting,
// cancelling and completing the unpack job.
#include "error_box.h"
#include "file_names.h"
#include "main_form.h"
#include "qt_text.h"
#include "text/number_text.h"
#include "unpack/unpack_result.h"

using ui::Q;

namespace {

constexpr const char* kWrongOffsetHint =
    "Возможно, адрес таблицы картинок указан неверно: в режиме «автоматически» таблица будет найдена поиском.";

void ShowRefusal(ui::Dialogs& dialogs, const std::string& text) {
    dialogs.ShowMessage(text, "Ошибка", ui::MessageIcon::kError, ui::MessageButtons::kOk);
}

}  // namespace

void TMainForm::fsComboEdit1ButtonClick(QObject*) {
    if (dialogs_->Execute(OpenDialog1)) TakeFirmwareFile(OpenDialog1.fileName);
}

void TMainForm::fsComboEdit2ButtonClick(QObject*) {
    const auto folder = dialogs_->BrowseForFolder(kFolderDialogText);
    if (!folder) return;
    fsComboEdit2->setText(Q(*folder));
    fsComboEdit3->setText(Q(*folder));
    fsComboEdit5->setText(Q(*folder));
}

void TMainForm::fsRadioButton1Click(QObject*) { UpdateControls(); }

// Start when at rest; otherwise the user's cancel (with a sender) or the
// job's completion (without one): report the result and return to rest.
void TMainForm::fsBitBtn1Click(QObject* sender) {
    if (!UnpackRunning) {
        UnpackSummary.clear();
        if (fsComboEdit1->text().isEmpty()) return ShowRefusal(*dialogs_, "Не выбран файл BIN!");
        if (fsComboEdit2->text().isEmpty()) return ShowRefusal(*dialogs_, "Не выбран каталог распаковки!");
        fsLabel4->setText(QString::fromUtf8("Распаковка..."));
        fsLabel4->adjustSize();
        ProgressBar1->setValue(0);
        fsLabel4->show();
        ProgressBar1->show();
        StartUnpackJob();
        fsBitBtn1->setText(QString::fromUtf8("Отменить"));
        UnpackRunning = true;
        return;
    }
    if (sender != nullptr) {
        // Cancelled: the job stops at its next safe point, and neither its
        // progress, its question nor its completion reaches the page any more.
        DetachFromJob();
        UnpackResult = unpack::kSuccess;
        UnpackSummary.clear();
    }
    const std::string message = unpack::UnpackResultMessage(UnpackResult);
    if (!message.empty()) ShowRefusal(*dialogs_, message);
    // A completed unpack says so where the progress was, until the next start.
    if (UnpackSummary.empty()) {
        fsLabel4->hide();
    } else {
        fsLabel4->setText(Q(UnpackSummary));
        fsLabel4->adjustSize();
    }
    ProgressBar1->hide();
    fsBitBtn1->setText(QString::fromUtf8("Приступить"));
    UnpackRunning = false;
}

void TMainForm::StartUnpackJob() {
    // The job's state exists once: a cancelled job that is still running
    // ends before the next one starts.
    RepackThread.reset();
    RepackThread = std::make_unique<TRepack>();
    TRepack& job = *RepackThread;
    job.FirmwareFileName = fsComboEdit1->text().toStdString();
    job.UnpackDir = fsComboEdit2->text().toStdString();
    job.TableOffset =
        fsRadioButton1->isChecked() ? text::ParseHexNumber(fsEdit1->text().toStdString()) : unpack::kSearchForTable;
    job.LoadAddress = text::ParseHexNumber(fsEdit2->text().toStdString());
    job.OnProgress = [this](const std::string& text, std::uint8_t percent) { SyncProgress(text, percent); };
    job.OnFinished = [this](TRepack& finished) { RepackTerminated(finished); };
    job.ConfirmReplacingEdits = [this](const std::string& sentence) {
        return dialogs_->ShowMessage(sentence, "Предупреждение", ui::MessageIcon::kWarning,
                                     ui::MessageButtons::kYesNo) == ui::MessageAnswer::kYes;
    };
    job.Start();
}

void TMainForm::SyncProgress(const std::string& statusText, std::uint8_t percent) {
    fsLabel4->setText(Q(statusText));
    fsLabel4->adjustSize();
    ProgressBar1->setValue(percent);
}

// The job has ended (its file is closed): report it, then any error (with
// a hint when a given table offset is the likely cause), and show page 2's
// folder again when the job rewrote it.
void TMainForm::RepackTerminated(TRepack& job) {
    if (!UnpackRunning) return;
    const unpack::UnpackReport& report = job.Report();
    UnpackResult = report.checkResult;
    const bool completed = report.Completed();
    if (completed) {
        UnpackSummary = "Готово: таблица " + text::FormatHexNumber(report.tableOffset) +
                        "h, картинок: " + std::to_string(report.entriesRead) + ".";
    }
    Guarded([this] { fsBitBtn1Click(nullptr); });
    if (job.Error()) {
        std::string note = report.note;
        if (note.empty() && report.givenOffsetLikelyWrong) note = kWrongOffsetHint;
        ui::ShowErrorBox(*dialogs_, job.Error(), note);
    }
    if (completed && !WorkDir.empty() && ui::SameFolder(WorkDir, job.UnpackDir)) Guarded([this] { ReopenWorkDir(); });
}

void TMainForm::DetachFromJob() {
    if (!RepackThread) return;
    RepackThread->OnProgress = nullptr;
    RepackThread->OnFinished = nullptr;
    RepackThread->ConfirmReplacingEdits = nullptr;
    RepackThread->Terminate();
}
