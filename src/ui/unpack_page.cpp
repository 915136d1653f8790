// Page 1: choosing the firmware file and the work directory, and starting,
// cancelling and completing the unpack job.
#include "unpack_page.h"

#include "bound_handler.h"
#include "control_layout.h"
#include "error_box.h"
#include "file_names.h"
#include "qt_text.h"
#include "text/number_text.h"
#include "unpack/unpack_result.h"

namespace ui {
namespace {

// What page 1 says of an unpack that did not complete.
constexpr const char* kCancelled = "Распаковка отменена: каталог не изменён.";
constexpr const char* kNotDoneFolderUnchanged = "Распаковка не выполнена: каталог не изменён.";
constexpr const char* kNotDone = "Распаковка не выполнена.";

constexpr const char* kHexHint =
    "Адрес должен быть шестнадцатеричным числом: цифры 0–9 и буквы A–F, без пробелов и префикса.";

constexpr const char* kWrongOffsetHint =
    "Возможно, адрес таблицы картинок указан неверно: в режиме «автоматически» таблица будет найдена поиском.";

void ShowRefusal(Dialogs& dialogs, const std::string& text) {
    dialogs.ShowMessage(text, "Ошибка", MessageIcon::kError, MessageButtons::kOk);
}

}  // namespace

UnpackPage::UnpackPage(QWidget* sheet, Dialogs& dialogs, ProposedFields proposed,
                       std::function<void(const std::string& folder)> unpackedInto)
    : QObject(sheet), dialogs_(dialogs), proposed_(proposed), unpackedInto_(std::move(unpackedInto)) {
    fsLabel1 = Label(sheet, "fsLabel1", "Файл прошивки (2-й bin файл):", 5, 10, 156, 13);
    fsComboEdit1 = Place(new TfsComboEdit(sheet), "fsComboEdit1", 160, 7, 431, 21);
    fsLabel2 = Label(sheet, "fsLabel2", "Каталог распаковки:", 5, 35, 108, 13);
    fsComboEdit2 = Place(new TfsComboEdit(sheet), "fsComboEdit2", 115, 32, 476, 21);
    fsLabel3 = Label(sheet, "fsLabel3", "Адрес таблицы картинок:", 5, 60, 133, 13);
    fsRadioButton1 = Place(new QRadioButton(Q("вручную"), sheet), "fsRadioButton1", 30, 80, 71, 17);
    fsRadioButton1->setChecked(true);
    fsEdit1 = RightAlignedEdit(sheet, "fsEdit1", "37CFC8", 95, 79, 56);
    fsRadioButton2 = Place(new QRadioButton(Q("автоматически"), sheet), "fsRadioButton2", 30, 100, 101, 17);
    fsLabel5 = Label(sheet, "fsLabel5", "Адрес загрузки bin'а:", 420, 95, 108, 13);
    fsEdit2 = RightAlignedEdit(sheet, "fsEdit2", "2000000", 530, 92, 61);
    fsBitBtn1 = Place(new QPushButton(Q("Приступить"), sheet), "fsBitBtn1", 515, 115, 75, 25);
    fsLabel4 = Label(sheet, "fsLabel4", "status", 5, 130, 30, 13);
    fsLabel4->hide();
    ProgressBar1 = Place(new QProgressBar(sheet), "ProgressBar1", 3, 145, 586, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
    SetTabOrder({fsComboEdit1, fsComboEdit2, fsRadioButton1, fsRadioButton2, fsEdit1, fsEdit2, fsBitBtn1});

    OpenDialog1 = {.kind = FileDialog::Kind::kOpen,
                   .title = "Выберите файл прошивки",
                   .filter = kFirmwareFilter,
                   .defaultExtension = "*.bin",
                   .fileMustExist = true};

    auto bind = [this](auto* control, auto signal, void (UnpackPage::*handler)(QObject*)) {
        BindHandler(this, dialogs_, control, signal, handler);
    };
    bind(fsComboEdit1, &TfsComboEdit::buttonClick, &UnpackPage::fsComboEdit1ButtonClick);
    bind(fsComboEdit2, &TfsComboEdit::buttonClick, &UnpackPage::fsComboEdit2ButtonClick);
    bind(fsRadioButton1, &QRadioButton::clicked, &UnpackPage::fsRadioButton1Click);
    bind(fsRadioButton2, &QRadioButton::clicked, &UnpackPage::fsRadioButton1Click);
    bind(fsBitBtn1, &QPushButton::clicked, &UnpackPage::fsBitBtn1Click);
    UpdateControls();
}

// Nothing may be released under a running job: stop it and wait.
UnpackPage::~UnpackPage() {
    DetachFromJob();
    RepackThread.reset();
}

void UnpackPage::FormShow() {
    UnpackRunning = false;
    UnpackResult = 0;
}

void UnpackPage::UpdateControls() { fsEdit1->setEnabled(fsRadioButton1->isChecked()); }

void UnpackPage::TakeFirmwareFile(const std::string& firmware) {
    fsComboEdit1->setText(Q(firmware));
    // The work directory is proposed beside the firmware file, named after it:
    // "D:\fw\second.bin" gives "D:\fw\second".
    fsComboEdit2->setText(Q(WithoutExtension(firmware)));
    proposed_.pictureFolder->setText(fsComboEdit2->text());
    proposed_.newFirmware->setText(Q(firmware));
}

void UnpackPage::fsComboEdit1ButtonClick(QObject*) {
    if (dialogs_.Execute(OpenDialog1)) TakeFirmwareFile(OpenDialog1.fileName);
}

void UnpackPage::fsComboEdit2ButtonClick(QObject*) {
    const auto folder = dialogs_.BrowseForFolder(kFolderDialogText);
    if (!folder) return;
    fsComboEdit2->setText(Q(*folder));
    proposed_.pictureFolder->setText(Q(*folder));
    proposed_.buildFolder->setText(Q(*folder));
}

void UnpackPage::fsRadioButton1Click(QObject*) { UpdateControls(); }

// Start when at rest; otherwise the user's cancel (with a sender) or the
// job's completion (without one): report the result and return to rest.
void UnpackPage::fsBitBtn1Click(QObject* sender) {
    if (!UnpackRunning) {
        UnpackSummary.clear();
        if (fsComboEdit1->text().isEmpty()) return ShowRefusal(dialogs_, "Не выбран файл BIN!");
        if (fsComboEdit2->text().isEmpty()) return ShowRefusal(dialogs_, "Не выбран каталог распаковки!");
        fsLabel4->setText(QString::fromUtf8("Распаковка..."));
        fsLabel4->adjustSize();
        ProgressBar1->setValue(0);
        fsLabel4->show();
        ProgressBar1->show();
        try {
            StartUnpackJob();
        } catch (const text::ConversionError&) {
            // An address that is no hexadecimal number: the box says which
            // and how one is written; the page says that nothing was done.
            ShowEnding(kNotDone);
            ShowErrorBox(dialogs_, std::current_exception(), kHexHint);
            return;
        } catch (...) {
            ShowEnding(kNotDone);
            throw;
        }
        fsBitBtn1->setText(QString::fromUtf8("Отменить"));
        UnpackRunning = true;
        return;
    }
    if (sender != nullptr) {
        // Cancelled: the job stops at its next safe point, and neither its
        // progress, its question nor its completion reaches the page any more.
        DetachFromJob();
        UnpackResult = unpack::kSuccess;
        UnpackSummary = kCancelled;
        refusalNote_.clear();
    }
    // The result's message; a folder that cannot be made is named on a
    // second line, with the system's reason.
    const std::string message = unpack::UnpackResultMessage(UnpackResult);
    if (!message.empty()) ShowRefusal(dialogs_, refusalNote_.empty() ? message : message + "\n" + refusalNote_);
    ShowEnding(UnpackSummary);
}

// How the unpack ended, where its progress was, until the next start; the
// page at rest.
void UnpackPage::ShowEnding(const std::string& text) {
    UnpackSummary = text;
    fsLabel4->setText(Q(text));
    fsLabel4->adjustSize();
    fsLabel4->setVisible(!text.empty());
    ProgressBar1->hide();
    fsBitBtn1->setText(QString::fromUtf8("Приступить"));
    UnpackRunning = false;
}

void UnpackPage::StartUnpackJob() {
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
        return dialogs_.ShowMessage(sentence, "Предупреждение", MessageIcon::kWarning, MessageButtons::kYesNo) ==
               MessageAnswer::kYes;
    };
    job.Start();
}

void UnpackPage::SyncProgress(const std::string& statusText, std::uint8_t percent) {
    fsLabel4->setText(Q(statusText));
    fsLabel4->adjustSize();
    ProgressBar1->setValue(percent);
}

// The job has ended (its file is closed): report it, then any error (with
// a hint when a given table offset is the likely cause), and show page 2's
// folder again when the job rewrote it.
void UnpackPage::RepackTerminated(TRepack& job) {
    if (!UnpackRunning) return;
    const unpack::UnpackReport& report = job.Report();
    UnpackResult = report.checkResult;
    refusalNote_ = report.checkResult == unpack::kCannotCreateDirectory ? report.note : "";
    const bool completed = report.Completed();
    if (completed) {
        UnpackSummary = "Готово: таблица " + text::FormatHexNumber(report.tableOffset) +
                        "h, картинок: " + std::to_string(report.entriesRead) + ".";
    } else {
        UnpackSummary = report.checkResult == unpack::kWouldReplaceEdits ? kNotDoneFolderUnchanged : kNotDone;
    }
    RunGuarded(dialogs_, [this] { fsBitBtn1Click(nullptr); });
    if (job.Error()) {
        std::string note = report.note;
        if (note.empty() && report.givenOffsetLikelyWrong) note = kWrongOffsetHint;
        ShowErrorBox(dialogs_, job.Error(), note);
    }
    if (completed && unpackedInto_) RunGuarded(dialogs_, [&] { unpackedInto_(job.UnpackDir); });
}

void UnpackPage::DetachFromJob() {
    if (!RepackThread) return;
    RepackThread->OnProgress = nullptr;
    RepackThread->OnFinished = nullptr;
    RepackThread->ConfirmReplacingEdits = nullptr;
    RepackThread->Terminate();
}

}  // namespace ui
