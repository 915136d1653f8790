#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSize>
#include <QWidget>

#include "gallery_model.h"
#include "picture_preview.h"

namespace ui {

// What the gallery's controls do: a chosen entry, and its three buttons.
struct GalleryActions {
    std::function<void(int index)> onChosen;
    std::function<void()> onCompare;       // "Сравнить с…"
    std::function<void()> onSavePack;      // "Сохранить набор…"
    std::function<void()> onApplyPack;     // "Применить набор…"
    std::function<void()> onEdit;          // "Открыть в редакторе" (Ctrl+E)
    std::function<void()> onChooseEditor;  // "Редактор картинок…"
    std::function<void()> onExportAll;     // "Выгрузить все…"
    std::function<void()> onImportFolder;  // "Загрузить папку…"
    std::function<void()> onClosed;        // the window was closed (Esc, or by the user)
};

// A second window with every entry of the open work directory as a grid of
// thumbnails, each with its index under it. A click on an entry, or a move
// to it with the keys, hands its index to `onChosen` (the picture page
// shows it); Esc closes the window. Above the grid, buttons compare the
// folder with another one, save or apply picture packs, and open the
// current entry in the user's picture editor (Ctrl+E).
class TGalleryWindow : public QWidget {
public:
    explicit TGalleryWindow(GalleryActions actions);

    // Shows the entries of a work directory (replacing any shown before).
    void ShowEntries(const std::string& workDir, std::unique_ptr<GalleryModel> model);
    // The work directory shown; empty before the first.
    const std::string& workDir() const { return workDir_; }
    // The size of each entry (the picture table's), for the filter by size.
    void SetEntrySizes(std::vector<QSize> sizes);
    // "Показать:": every entry, those replaced in this run, those that differ
    // from the compared folder, or those of one size ("2×2 (2)", each size
    // present with its count, the commonest first). The others are hidden.
    QComboBox* filter() const { return filter_; }
    bool IsEntryShown(int index) const;
    // Makes entry `index` the current one of the grid (the one page 2 shows).
    void ShowEntry(int index);
    GalleryModel* model() const { return model_.get(); }
    QListView* view() const { return view_; }
    QPushButton* compareButton() const { return compareButton_; }
    QPushButton* savePackButton() const { return savePackButton_; }
    QPushButton* applyPackButton() const { return applyPackButton_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* chooseEditorButton() const { return chooseEditorButton_; }
    QPushButton* exportButton() const { return exportButton_; }
    QPushButton* importButton() const { return importButton_; }
    // The bar of a running export or import, and the lines it reported, in
    // a box the user can read and copy from (hidden until the first).
    QProgressBar* progress() const { return progress_; }
    void ShowReport(const std::vector<std::string>& lines);
    QPlainTextEdit* report() const { return report_; }
    // The line under the grid: what the last command did.
    void ShowStatus(const std::string& text);
    QLabel* status() const { return status_; }
    // The close look at the current entry (Ctrl++, Ctrl+-, Ctrl+0, Ctrl
    // and the wheel), and the line that names the pixel under the pointer.
    PicturePreview* preview() const { return preview_; }
    QLabel* pixelLine() const { return pixelLine_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GalleryActions actions_;
    QListView* view_;
    QPushButton* compareButton_;
    QPushButton* savePackButton_;
    QPushButton* applyPackButton_;
    QPushButton* editButton_;
    QPushButton* chooseEditorButton_;
    QPushButton* exportButton_;
    QPushButton* importButton_;
    QProgressBar* progress_;
    QPlainTextEdit* report_;
    QLabel* status_;
    QLabel* pixelLine_;
    QComboBox* filter_;
    std::vector<QSize> sizes_;
    std::vector<QSize> sizeChoices_;  // the sizes in the filter, after its three fixed choices
    bool rowsHidden_ = false;
    void FillSizeChoices();
    void ApplyFilter();
    PicturePreview* preview_;
    std::unique_ptr<GalleryModel> model_;
    std::string workDir_;
};

}  // namespace ui
