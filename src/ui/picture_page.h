#pragma once

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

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
#include "editor_watcher.h"
#include "gallery_window.h"
#include "image_box.h"
#include "pictures/bitmap.h"
#include "workdir/editor_copies.h"
#include "workdir/entry_replacement.h"

namespace ui {

// Page 2, "2. Замена картинок": a work directory opened, its entries
// stepped through and shown, a picture put in ("<<<") or saved, Ctrl+Z,
// and the gallery with its sharing commands.
class PicturePage : public QObject {
public:
    // Lays the page out on `sheet`. `status` is the page's status line
    // (beside the tabs); `buildFolder` is page 3's folder field, which
    // follows the folder opened here; `bringForward` shows this page.
    PicturePage(QWidget* sheet, QLabel* status, TfsComboEdit* buildFolder, Dialogs& dialogs,
                std::function<void()> bringForward);
    ~PicturePage() override;

    // List rows are this far apart; ScrollBar1 moves this far beside its thumb.
    static constexpr int kListItemHeight = 13;
    static constexpr int kLargeChange = 10;
    static constexpr std::size_t kMostUndoSteps = 100;

    // --- State --------------------------------------------------------------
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
    // The folder as it was typed when the page last opened it (WorkDir ends
    // in a separator).
    std::string OpenedFolderText;

    // --- Dialogs (each keeps its last choice) --------------------------------
    FileDialog OpenPictureDialog1;
    FileDialog SavePictureDialog1;
    ColorDialog ColorDialog1;

    // --- Controls, by their labels ---------------------------------------------
    QLabel* PictureStatus;       // the status line, beside the tabs
    QLabel* fsLabel6;            // "Каталог распакованного bin'а:"
    TfsComboEdit* fsComboEdit3;  // the work directory
    QPushButton* fsBitBtn2;      // "Открыть"
    QLabel* fsLabel7;            // "Информация о прошивке:"
    QListWidget* fsListBox1;     // the four facts
    QLabel* fsLabel8;            // "Картинка"
    QCheckBox* fsCheckBox1;      // "с прозрачностью"
    QLineEdit* fsEdit3;          // the entry's index
    TImage* Image4;              // "Цвет прозрачности": the display colour
    QScrollBar* ScrollBar1;      // the entries
    QFrame* Bevel1;
    TImage* Image1;               // the entry's picture
    QListWidget* fsListBox2;      // its size and length
    QPushButton* fsBitBtn3;       // "<<<": "Заменить картинку"
    QToolButton* fsSpeedButton2;  // "Сохранить картинку"
    QFrame* Bevel2;
    TImage* Image2;               // the replacement
    QLabel* fsLabel9;             // "<-выберите цвет прозрачно- сти"
    TImage* Image3;               // "Прозрачный цвет"
    QToolButton* fsSpeedButton1;  // "Открыть картинку"

    // --- Handlers -----------------------------------------------------------
    void FormShow();
    void fsComboEdit3ButtonClick(QObject* sender);
    void fsBitBtn2Click(QObject* sender);
    void ScrollBar1Change(QObject* sender);
    void fsEdit3KeyPress(QObject* sender, char key);
    void fsSpeedButton1Click(QObject* sender);
    void fsSpeedButton2Click(QObject* sender);
    void fsBitBtn3Click(QObject* sender);
    void fsCheckBox1Click(QObject* sender);
    void Image2MouseDown(QObject* sender, Qt::MouseButton button, int x, int y);
    void Image3Click(QObject* sender);
    void Image4Click(QObject* sender);

    void ShowCurrentPicture();
    // Opens a work directory; false when it lacks a fixed file (said in a
    // box). The undo steps of this run are dropped unless `keepUndo`.
    bool OpenWorkDirAt(const std::string& directory, bool keepUndo = false);
    // Opens the open folder again, keeping the shown entry where it still
    // exists: after an unpack into it.
    void ReopenWorkDir();
    // A folder an unpack completed in: shown again when it is the open one.
    void UnpackedInto(const std::string& folder);
    // The page acts only on the folder its field names: any change of the
    // field (typed, or filled by page 1, a drop or page 3) to another text
    // closes the open folder until "Открыть" is pressed. Closing empties
    // the info list and the picture, disables the actions and hides the
    // gallery; OpenedFolderText stays, so that a failed open can go back.
    void FolderTextChanged();
    void CloseWorkDir();
    void ReturnToOpenedFolder(int shown);
    // The status line: what the last action did. The whole text is its
    // tooltip when it is too long.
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
    // Sets every control's enabled state from the state.
    void UpdateControls();
    // Loads a picture file as the replacement (Image2), as "Открыть картинку" does.
    void LoadReplacementFile(const std::string& name);

    // The gallery of all entries of the open work directory (Ctrl+G, or a
    // double click on Image1); entries replaced in this run are marked.
    void ShowGallery();
    std::unique_ptr<TGalleryWindow> Gallery;
    // Shows the open folder's entries in the gallery anew (marks of this
    // run kept), and the gallery itself when `show`.
    void ReloadGallery(bool show);
    // Shows the current entry, and the replacement when one is loaded, in
    // the gallery's close look (while the gallery is shown).
    void UpdatePreview();

    // Undoes the last "<<<" or applied pack of this run not yet undone
    // (Ctrl+Z): each file gets its earlier bytes back and is shown.
    void UndoReplacement();

    // The gallery's own commands: mark the entries that differ from another
    // work directory; save the pictures changed against the original
    // firmware as a picture pack, its name and author asked beside what it
    // will carry; apply a pack, after showing where its pictures would go
    // (one step for Ctrl+Z).
    void CompareWithFolder();
    void SavePicturePack();
    void ApplyPicturePack();
    // The name and author the last pack was saved with (remembered).
    std::string PackName;
    std::string PackAuthor;
    FileDialog OriginalFirmwareDialog;
    FileDialog PackSaveDialog;
    FileDialog PackOpenDialog;

    // "Открыть в редакторе" (Ctrl+E, on the page and in the gallery): the
    // current entry's picture as a PNG in the work directory's editor
    // folder, opened in EditorProgram (the system's program for PNG when
    // empty). Each save, once the file is still, is put in by the rules of
    // "<<<" (the size question; transparency from alpha; one undo step), and
    // the status line says so; a save that cannot be put in is named there
    // and changes nothing. Closing the folder, the gallery or the window
    // stops watching and removes the copies.
    void OpenInEditor();
    void TakeEditorSave(const std::string& file);
    // The gallery's "Выгрузить все…" and "Загрузить папку…": every picture
    // exported as PNG into a chosen folder, or a folder's Img<N> files put
    // in, as `export` and `import` do, with a progress bar and their report
    // lines; an import is one step for Ctrl+Z.
    void ExportAllPictures();
    void ImportPictureFolder();
    // "Редактор картинок…": the program for OpenInEditor (remembered).
    void ChooseEditor();
    std::string EditorProgram;
    FileDialog EditorProgramDialog;

protected:
    // The page's keys: Left/Right, PageUp/PageDown (10), Home/End step
    // through the entries unless the focus is in a text field; Ctrl+Z
    // undoes, Ctrl+G shows the gallery.
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    std::set<int> ReplacedEntries;  // in this run, in the open work directory
    void NoteReplaced(int index);
    // An undo of `index`: its mark goes once no replacement of it is left to undo.
    void NoteUndone(int index);
    void RememberForUndo(std::vector<std::uint8_t> before);
    void RememberForUndo(UndoStep step);
    void StopEditing();
    // Entry `index`'s Img<N>.c10 as it is now, read while the folder is held
    // for reading only (the size question may follow).
    workdir::EntryPicture EntryPictureNow(std::uint64_t index) const;
    // The size question of "<<<" and of an editor's save, when `picture` is
    // not width x height: true, with fit or scale set in `options`, when the
    // user chose "Да" or "Масштабировать".
    bool AskToFitSize(std::uint32_t width, std::uint32_t height, const pictures::Bitmap& picture,
                      workdir::ReplaceOptions& options);
    std::unique_ptr<workdir::EditorCopies> editorCopies_;  // while an entry is open in the editor
    std::unique_ptr<EditorWatcher> editorWatch_;

    void CreateControls(QWidget* sheet);
    void ConnectHandlers();
    void SetUpDialogs();
    void WatchPictureKeys(QWidget* sheet);
    void Guarded(const std::function<void()>& handler);

    // WorkDir's Img<CurrentIndex>.c10, in whatever letter case it has.
    std::filesystem::path CurrentPicturePath() const;

    QWidget* sheet_;
    TfsComboEdit* buildFolder_;
    Dialogs& dialogs_;
    std::function<void()> bringForward_;
    // The gallery was shown when the page closed its folder: the next open shows it again.
    bool galleryClosedWithFolder_ = false;
};

}  // namespace ui
