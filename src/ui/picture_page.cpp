// Page 2, browsing: opening a work directory, stepping through its entries
// and showing the current one.
#include "picture_page.h"

#include <stdexcept>
#include <utility>

#include "codec/decoder.h"
#include "container/firmware_info.h"
#include "control_layout.h"
#include "error_box.h"
#include "file_names.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "qt_text.h"
#include "text/number_text.h"
#include "workdir/picture_table_file.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_facts.h"
#include "workdir/work_directory_files.h"

namespace ui {

void PicturePage::Guarded(const std::function<void()>& handler) { RunGuarded(dialogs_, handler); }

// The window calls this once, on its first show, and start-up restores the settings after that.
void PicturePage::FormShow() {
    CurrentIsC10 = false;
    ReplacementLoaded = false;
}

// Every enabled state that follows from the state, in one place: stepping,
// the transparency switch and saving once a work directory is open and its
// current entry is a picture; "<<<" once a replacement is loaded too.
void PicturePage::UpdateControls() {
    // Derived from WorkDir, CurrentIsC10 and ReplacementLoaded alone; code that changes one of
    // them has to call this afterwards.
    const bool open = !WorkDir.empty();
    fsEdit3->setEnabled(open);
    ScrollBar1->setEnabled(open);
    fsCheckBox1->setEnabled(open);
    fsSpeedButton2->setEnabled(open && CurrentIsC10);
    fsBitBtn3->setEnabled(open && CurrentIsC10 && ReplacementLoaded);
}

// Page 1 has just written into `folder`. If that is the folder open here, what is shown is out of
// date and is read again; another folder is ignored.
void PicturePage::UnpackedInto(const std::string& folder) {
    if (!WorkDir.empty() && SameFolder(WorkDir, folder)) ReopenWorkDir();
}

namespace {

// The parameter is unsigned, so a negative number would print as a huge one; fsEdit3KeyPress rules
// that out before calling.
std::string D(std::uint64_t value) { return std::to_string(value); }

}  // namespace

// Fills in the folder here and on page 3 without opening it; opening is left to fsBitBtn2Click.
// Cancelling changes neither field.
void PicturePage::fsComboEdit3ButtonClick(QObject*) {
    const auto folder = dialogs_.BrowseForFolder(kFolderDialogText);
    if (!folder) return;
    fsComboEdit3->setText(Q(*folder));
    buildFolder_->setText(Q(*folder));
}

// The page closes as soon as the field stops naming the open folder. The comparison is with
// OpenedFolderText, the text as given, because WorkDir carries an added trailing separator and
// would differ.
void PicturePage::FolderTextChanged() {
    if (!WorkDir.empty() && fsComboEdit3->text().toStdString() != OpenedFolderText) CloseWorkDir();
}

// Editing stops first, so that no editor save is taken while the folder goes away.
// OpenedFolderText, the undo steps and the replaced entries are kept on purpose:
// ReturnToOpenedFolder needs them to restore the folder.
void PicturePage::CloseWorkDir() {
    StopEditing();
    WorkDir.clear();
    CurrentIsC10 = false;
    fsListBox1->clear();
    fsListBox2->clear();
    Image1->Clear();
    // The flag is set here but never cleared, so closing twice, once on a text change and again on
    // opening, still remembers that the gallery was visible.
    if (Gallery && Gallery->isVisible()) {
        galleryClosedWithFolder_ = true;
        Gallery->hide();
    }
    UpdateControls();
}

// Goes back to the folder open before a failed open: its name in the field
// and the folder open again, so the page never names one folder and writes
// into another.
void PicturePage::ReturnToOpenedFolder(int shown) {
    if (OpenedFolderText.empty()) return;
    fsComboEdit3->setText(Q(OpenedFolderText));
    if (!WorkDir.empty()) return;  // still open: the failed open was of this folder
    const platform::DirectoryListing listing(platform::PathFromUtf8(OpenedFolderText));
    // Checking the files beforehand avoids a second message box right after the failed open.
    // Passing true keeps the undo steps, which still belong to this folder.
    if (!workdir::HasRequiredFiles(listing) || !OpenWorkDirAt(OpenedFolderText, true)) return;
    if (shown < PictureCount) ScrollBar1->setValue(shown);
}

void PicturePage::fsBitBtn2Click(QObject*) {
    const std::string directory = fsComboEdit3->text().toStdString();
    if (directory.empty()) return;
    // Both values are saved now because a successful open overwrites OpenedFolderText and resets
    // CurrentIndex to 0.
    const std::string previous = OpenedFolderText;
    const int shown = CurrentIndex;
    bool opened = false;
    try {
        opened = OpenWorkDirAt(directory);
    } catch (...) {
        // The first error is held while the old folder is restored. A failure in the restoring is
        // shown by Guarded, so it can't replace the error that is rethrown.
        const std::exception_ptr error = std::current_exception();
        Guarded([&] { ReturnToOpenedFolder(shown); });
        std::rethrow_exception(error);
    }
    if (!opened) {
        ReturnToOpenedFolder(shown);
        return;
    }
    // Page 3 builds what page 2 shows, unless the user named another folder there.
    const QString buildFolder = buildFolder_->text();
    // `previous` tells whether page 3 was merely following: going from A to B, a field holding A
    // becomes B, while one holding C stays.
    if (buildFolder.isEmpty() || buildFolder.toStdString() == previous) buildFolder_->setText(Q(directory));
}

// Opening goes back to entry 0, so the shown entry is saved and set again. If it was 12 and the
// table now has 10 entries, the page stays at 0.
void PicturePage::ReopenWorkDir() {
    const int shown = CurrentIndex;
    if (!OpenWorkDirAt(OpenedFolderText)) return;
    if (shown < PictureCount) ScrollBar1->setValue(shown);
}

// Returns false after reporting missing files and throws on a failed read or an empty table. Up to
// CloseWorkDir the page's state is untouched, so the callers can still go back.
bool PicturePage::OpenWorkDirAt(const std::string& directory, bool keepUndo) {
    const platform::DirectoryListing listing(platform::PathFromUtf8(directory));
    if (!workdir::HasRequiredFiles(listing)) {
        dialogs_.ShowMessage(workdir::DescribeMissingFiles(listing.directory()), "Ошибка", MessageIcon::kError,
                             MessageButtons::kOk);
        return false;
    }
    // The four facts are read first: a folder that fails to open changes nothing.
    const platform::PathLock reading(listing.directory(), platform::PathLock::Mode::kShared);
    // The shared lock is held to the end of the function, including ShowCurrentPicture, which
    // takes a shared lock of its own on the folder.
    const container::FirmwareInfo info = workdir::ReadFirmwareInfo(listing);
    const std::uint64_t count = workdir::CountPictureTableEntries(listing);
    const QStringList facts = {Q(workdir::TableOffsetLine(info.TableOffset)),
                               Q(workdir::LoadAddressLine(info.LoadAddress)), Q(workdir::PictureCountLine(count)),
                               Q(workdir::FirmwareSizeLine(workdir::ReadFirmwareSize(listing)))};
    // Without entries the scroll range would be 0 to -1 and there would be no entry 0 to show.
    if (count == 0) throw std::runtime_error("Таблица картинок пуста");

    CloseWorkDir();
    // Read after CloseWorkDir, which may have just set the flag, and reset in the same step so
    // that it counts for one open.
    const bool galleryShown = std::exchange(galleryClosedWithFolder_, false);
    fsListBox1->addItems(facts);
    // Joining with an empty name adds the trailing separator: "/w/pics" becomes "/w/pics/".
    WorkDir = platform::PathToUtf8(platform::PathFromUtf8(directory) / "");
    OpenedFolderText = directory;
    // Undo steps name entries by number and hold their former content, so they make sense just for
    // the folder they came from.
    if (!keepUndo) {
        UndoStack.clear();
        ReplacedEntries.clear();
    }
    ShowPictureStatus("");
    PictureCount = static_cast<std::uint16_t>(count);
    // WorkDir and PictureCount are already the new ones here, since changing the range or value
    // can set off the change handler.
    ScrollBar1->setRange(0, PictureCount - 1);
    ScrollBar1->setValue(0);
    // Set by hand because a scroll bar already at 0 signals no change; the ShowCurrentPicture call
    // below is explicit for the same reason.
    CurrentIndex = 0;
    fsEdit3->setText("0");
    DisplayColor = InitialDisplayColor;
    Image4->FillSwatch(DisplayColor);
    ShowCurrentPicture();
    ReloadGallery(galleryShown);
    return true;
}

void PicturePage::ShowPictureStatus(const std::string& text) {
    const QString whole = Q(text);
    // The tooltip holds the full text while the label may show it shortened in the middle.
    // TakeEditorSave reads the tooltip to pass the whole message to the gallery.
    PictureStatus->setToolTip(whole);
    PictureStatus->setText(PictureStatus->fontMetrics().elidedText(whole, Qt::ElideMiddle, PictureStatus->width()));
}

void PicturePage::ScrollBar1Change(QObject*) {
    CurrentIndex = static_cast<std::uint16_t>(ScrollBar1->value());
    ShowCurrentPicture();
}

// Acts on Enter alone. With 300 entries, "299" moves the bar, "300" puts the current number back
// and names 299 as the last, and "-1" or a non-number just puts the current number back.
void PicturePage::fsEdit3KeyPress(QObject*, char key) {
    if (key != '\r') return;
    const auto index = text::ParseIntegerText(fsEdit3->text().toStdString());
    if (!index || *index < 0 || *index > PictureCount - 1) {
        // An entry past the last is named in the status line, with the last one.
        if (index && *index > PictureCount - 1) {
            ShowPictureStatus("Нет записи " + D(static_cast<std::uint64_t>(*index)) + ": последняя — " +
                              D(PictureCount - 1) + ".");
        }
        fsEdit3->setText(Q(D(CurrentIndex)));
        return;
    }
    ScrollBar1->setValue(*index);
}

std::optional<pictures::Color> PicturePage::ShownDisplayColor() const {
    if (!fsCheckBox1->isChecked()) return std::nullopt;
    return DisplayColor;
}

// Reads the table entry and file from disk on each call, so it also serves to refresh the page
// after a replacement.
void PicturePage::ShowCurrentPicture() {
    if (WorkDir.empty()) return;
    const std::filesystem::path directory = platform::PathFromUtf8(WorkDir);
    const platform::PathLock reading(directory, platform::PathLock::Mode::kShared);
    const container::TImgEntry entry = workdir::ReadPictureTableEntry(directory, CurrentIndex);
    fsListBox2->clear();
    fsListBox2->addItem(Q("X: " + D(entry.Width) + " px."));
    fsListBox2->addItem(Q("Y: " + D(entry.Height) + " px."));

    const auto picture = workdir::FindPictureFile(directory, CurrentIndex);
    if (picture) {
        const std::vector<std::uint8_t> data = platform::ReadWholeFileUpTo(*picture, codec::kLongestC10File);
        fsListBox2->addItem(Q("S: " + D(data.size()) + " b."));
        Image1->SetBitmap(codec::DecodePicture(data, ShownDisplayColor()));
        CurrentIsC10 = true;
    } else {
        // An entry without a picture file still shows its table size, but no "S:" line, and a text
        // takes the picture's place.
        CurrentIsC10 = false;
        Image1->ShowText(128, 128, QString::fromUtf8("Не изменяемая"));
    }
    fsEdit3->setText(Q(D(CurrentIndex)));
    // Both calls depend on CurrentIsC10, so they come after the branch that sets it.
    UpdateControls();
    UpdatePreview();
}

}  // namespace ui
