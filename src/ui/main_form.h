#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "combo_edit.h"
#include "dialogs.h"
#include "gallery_window.h"
#include "image_box.h"
#include "pictures/bitmap.h"
#include "repackth.h"

using ui::TfsComboEdit;
using ui::TImage;
using TfsLabel = QLabel;
using TfsEdit = QLineEdit;
using TfsRadioButton = QRadioButton;
using TfsCheckBox = QCheckBox;
using TfsBitBtn = QPushButton;
using TfsSpeedButton = QToolButton;
using TfsListBox = QListWidget;
using TBevel = QFrame;

// The text above the folder tree of every folder dialog the window shows.
inline constexpr const char* kFolderDialogText = "Выберите каталог";

// The one window: three pages for unpacking, replacing pictures and
// building. Controls carry the names (objectName too) by which their
// behaviour is specified; each handler is named after its control and event.
class TMainForm : public QWidget {
public:
    // `dialogs` answers every dialog and message box; the window's own Qt
    // dialogs when none is given.
    explicit TMainForm(ui::Dialogs* dialogs = nullptr);
    ~TMainForm() override;

    // List rows are this far apart; ScrollBar1 moves this far beside its thumb.
    static constexpr int kListItemHeight = 13;
    static constexpr int kLargeChange = 10;

    // --- Shared state -------------------------------------------------------
    bool UnpackRunning = false;
    std::uint8_t UnpackResult = 0;
    std::unique_ptr<TRepack> RepackThread;
    std::string WorkDir;
    std::uint16_t PictureCount = 0;
    std::uint16_t CurrentIndex = 0;
    bool CurrentIsC10 = false;
    bool ReplacementLoaded = false;
    // Image2's pixels that are transparent on the way in (a PNG's alpha, a
    // C10 file's marker): used by "<<<" while the switch is off.
    std::vector<bool> ReplacementTransparency;
    pictures::Color TransparentColor = pictures::kBlack;
    pictures::Color DisplayColor = pictures::kWhite;
    // The colour DisplayColor is reset to on every opening: pink, or the one
    // remembered from the last run.
    pictures::Color InitialDisplayColor = pictures::MakeColor(236, 0, 140);
    std::vector<std::uint8_t> EncodedPicture;
    // The folder as it was typed when page 2 last opened it (WorkDir ends in
    // a separator), and what page 1 says of the last completed unpack.
    std::string OpenedFolderText;
    std::string UnpackSummary;

    // --- Dialogs (each keeps its last choice) --------------------------------
    ui::FileDialog OpenDialog1;
    ui::FileDialog SaveDialog1;
    ui::FileDialog OpenPictureDialog1;
    ui::FileDialog SavePictureDialog1;
    ui::ColorDialog ColorDialog1;

    // --- Controls -----------------------------------------------------------
    QTabWidget* PageControl1;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TabSheet3;
    QLabel* Panel1;
    QLabel* PictureStatus;  // page 2's status line
    // Page 1
    TfsLabel* fsLabel1;
    TfsComboEdit* fsComboEdit1;
    TfsLabel* fsLabel2;
    TfsComboEdit* fsComboEdit2;
    TfsLabel* fsLabel3;
    TfsRadioButton* fsRadioButton1;
    TfsEdit* fsEdit1;
    TfsRadioButton* fsRadioButton2;
    TfsLabel* fsLabel5;
    TfsEdit* fsEdit2;
    TfsBitBtn* fsBitBtn1;
    TfsLabel* fsLabel4;
    QProgressBar* ProgressBar1;
    // Page 2
    TfsLabel* fsLabel6;
    TfsComboEdit* fsComboEdit3;
    TfsBitBtn* fsBitBtn2;
    TfsLabel* fsLabel7;
    TfsListBox* fsListBox1;
    TfsLabel* fsLabel8;
    TfsCheckBox* fsCheckBox1;
    TfsEdit* fsEdit3;
    TImage* Image4;
    QScrollBar* ScrollBar1;
    TBevel* Bevel1;
    TImage* Image1;
    TfsListBox* fsListBox2;
    TfsBitBtn* fsBitBtn3;
    TfsSpeedButton* fsSpeedButton2;
    TBevel* Bevel2;
    TImage* Image2;
    TfsLabel* fsLabel9;
    TImage* Image3;
    TfsSpeedButton* fsSpeedButton1;
    // Page 3
    TfsLabel* fsLabel11;
    TfsComboEdit* fsComboEdit5;
    TfsLabel* fsLabel10;
    TfsComboEdit* fsComboEdit4;
    TfsBitBtn* fsBitBtn4;

    // --- Handlers -----------------------------------------------------------
    void FormShow(QObject* sender);
    // Page 1
    void fsComboEdit1ButtonClick(QObject* sender);
    void fsComboEdit2ButtonClick(QObject* sender);
    void fsRadioButton1Click(QObject* sender);
    void fsBitBtn1Click(QObject* sender);
    // Page 2
    void fsComboEdit3ButtonClick(QObject* sender);
    void fsBitBtn2Click(QObject* sender);
    void ScrollBar1Change(QObject* sender);
    void fsEdit3KeyPress(QObject* sender, char key);
    void ShowCurrentPicture();
    // Opens a work directory on page 2; false when it lacks a fixed file
    // (said in a box). The undo steps of this run are dropped unless
    // `keepUndo`. ReopenWorkDir opens the open one again, keeping the shown
    // entry where it still exists.
    bool OpenWorkDirAt(const std::string& directory, bool keepUndo = false);
    void ReopenWorkDir();
    // Page 2 acts only on the folder its field names: any change of the
    // field (typed, or filled by page 1, a drop or page 3) to another text
    // closes the open folder until "Открыть" is pressed. Closing empties
    // the info list and the picture, disables the actions and hides the
    // gallery; OpenedFolderText stays, so that a failed open can go back.
    void Page2FolderTextChanged();
    void CloseWorkDir();
    void ReturnToOpenedFolder(int shown);
    // Page 2's status line (above the page, beside the tabs): what the last
    // action did. The whole text is its tooltip when it is too long.
    void ShowPictureStatus(const std::string& text);
    // The colour transparent pixels are shown in: DisplayColor while the
    // transparency switch is on, else none (the marker's own colour).
    std::optional<pictures::Color> ShownDisplayColor() const;
    // The colour that "<<<" makes transparent: TransparentColor while the
    // switch is on and a colour is chosen, else none.
    std::optional<pictures::Color> ChosenTransparentColor() const;
    // The shown picture's transparent pixels, for a PNG saved of it: none
    // while they are shown in a display colour.
    std::vector<bool> ShownTransparency() const;
    // Sets every control's enabled state from the shared state.
    void UpdateControls();
    void fsSpeedButton1Click(QObject* sender);
    void fsSpeedButton2Click(QObject* sender);
    void fsBitBtn3Click(QObject* sender);
    void fsCheckBox1Click(QObject* sender);
    void Image2MouseDown(QObject* sender, Qt::MouseButton button, int x, int y);
    void Image3Click(QObject* sender);
    void Image4Click(QObject* sender);
    // Page 3
    void fsComboEdit4ButtonClick(QObject* sender);
    void fsComboEdit5ButtonClick(QObject* sender);
    void fsBitBtn4Click(QObject* sender);

    ui::Dialogs& dialogs() { return *dialogs_; }

    // What the browse buttons do with a path, for paths dropped on the window
    // or given on the command line: a firmware file fills page 1 (and the
    // fields it proposes); a work directory is opened on page 2.
    void TakeFirmwareFile(const std::string& firmware);
    void OpenWorkDirectory(const std::string& folder);
    void TakeCommandLinePath(const std::string& path);
    // A file or folder dropped at `at` (the form's coordinates).
    void TakeDroppedPath(const std::string& path, QPoint at);
    // Loads a picture file as the replacement (Image2), as "Открыть картинку" does.
    void LoadReplacementFile(const std::string& name);

    // The gallery of all entries of the open work directory (Ctrl+G, or a
    // double click on Image1); entries replaced in this run are marked.
    void ShowGallery();
    std::unique_ptr<ui::TGalleryWindow> Gallery;
    // Shows the open folder's entries in the gallery anew (marks of this
    // run kept), and the gallery itself when `show`.
    void ReloadGallery(bool show);

    // The remembered paths, table-offset choice and display colour: put
    // back after the start-up, kept when the window closes.
    void RestoreSettings();
    void SaveSettings() const;

    // Undoes the last "<<<" of this run not yet undone (Ctrl+Z on page 2):
    // the entry's file gets its earlier bytes back and is shown.
    void UndoReplacement();
    static constexpr std::size_t kMostUndoSteps = 100;

    // Runs a handler; an error that escapes it is shown in the error box.
    void Guarded(const std::function<void()>& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Page 2's keys: Left/Right, PageUp/PageDown (10), Home/End step through
    // the entries unless the focus is in a text field; Ctrl+Z undoes.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // One "<<<", or one applied picture pack: each file as it was before.
    struct UndoFile {
        int index;
        std::vector<std::uint8_t> bytes;  // Img<index>.c10 before the change
    };
    struct UndoStep {
        std::vector<UndoFile> files;
        std::filesystem::path undoPack;  // written by an applied pack; removed when it is undone
        bool Touches(int index) const;
    };
    std::deque<UndoStep> UndoStack;
    std::vector<TfsComboEdit*> PathFields() const;
    std::set<int> ReplacedEntries;  // in this run, in the open work directory
    void NoteReplaced(int index);
    // An undo of `index`: its mark goes once no replacement of it is left to undo.
    void NoteUndone(int index);
    void RememberForUndo(std::vector<std::uint8_t> before);
    void RememberForUndo(UndoStep step);

    // The gallery's own commands: mark the entries that differ from another
    // work directory; save the pictures changed against the original
    // firmware as a picture pack; apply a pack, after showing where its
    // pictures would go (one step for Ctrl+Z).
    void CompareWithFolder();
    void SavePicturePack();
    void ApplyPicturePack();
    ui::FileDialog OriginalFirmwareDialog;
    ui::FileDialog PackSaveDialog;
    ui::FileDialog PackOpenDialog;
    void WatchPictureKeys();

    void CreatePage1();
    void CreatePage2();
    void CreatePage3();
    void SetTabOrders();
    void ConnectHandlers();
    void SetUpDialogs();

    // The unpack job's main-thread procedures.
    void SyncProgress(const std::string& statusText, std::uint8_t percent);
    void RepackTerminated(TRepack& job);
    void StartUnpackJob();
    void DetachFromJob();

    // WorkDir's Img<CurrentIndex>.c10, in whatever letter case it has.
    std::filesystem::path CurrentPicturePath() const;

    // The gallery was shown when page 2 closed its folder: the next open shows it again.
    bool galleryClosedWithFolder_ = false;
    std::unique_ptr<ui::Dialogs> ownDialogs_;
    ui::Dialogs* dialogs_;
    bool shown_ = false;
};
