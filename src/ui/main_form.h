#pragma once

#include <QLabel>
#include <QTabWidget>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build_page.h"
#include "combo_edit.h"
#include "dialogs.h"
#include "picture_page.h"
#include "unpack_page.h"

using ui::TfsComboEdit;
using ui::TImage;

// The one window: three pages for unpacking, replacing pictures and
// building, each a class of its own that owns its controls (named, with
// their object names, as their behaviour is specified) and its logic. The
// window holds the pages, what passes between them (a dropped path, the
// command line, the remembered settings) and the handlers by their
// specified names, each handing on to its page.
class TMainForm : public QWidget {
public:
    // `dialogs` answers every dialog and message box; the window's own Qt
    // dialogs when none is given.
    explicit TMainForm(ui::Dialogs* dialogs = nullptr);
    ~TMainForm() override;

    QTabWidget* PageControl1;
    QWidget* TabSheet1;  // "1. Распаковка bin'а"
    QWidget* TabSheet2;  // "2. Замена картинок"
    QWidget* TabSheet3;  // "3. Сборка bin'а"
    QLabel* Panel1;      // "c100pic", right of the tabs
    std::unique_ptr<ui::BuildPage> buildPage;
    std::unique_ptr<ui::PicturePage> picturePage;
    std::unique_ptr<ui::UnpackPage> unpackPage;

    // --- Handlers, each handing on to its page --------------------------------
    void FormShow(QObject* sender);
    void fsComboEdit1ButtonClick(QObject* sender) { unpackPage->fsComboEdit1ButtonClick(sender); }
    void fsComboEdit2ButtonClick(QObject* sender) { unpackPage->fsComboEdit2ButtonClick(sender); }
    void fsRadioButton1Click(QObject* sender) { unpackPage->fsRadioButton1Click(sender); }
    void fsBitBtn1Click(QObject* sender) { unpackPage->fsBitBtn1Click(sender); }
    void fsComboEdit3ButtonClick(QObject* sender) { picturePage->fsComboEdit3ButtonClick(sender); }
    void fsBitBtn2Click(QObject* sender) { picturePage->fsBitBtn2Click(sender); }
    void ScrollBar1Change(QObject* sender) { picturePage->ScrollBar1Change(sender); }
    void fsEdit3KeyPress(QObject* sender, char key) { picturePage->fsEdit3KeyPress(sender, key); }
    void ShowCurrentPicture() { picturePage->ShowCurrentPicture(); }
    void fsSpeedButton1Click(QObject* sender) { picturePage->fsSpeedButton1Click(sender); }
    void fsSpeedButton2Click(QObject* sender) { picturePage->fsSpeedButton2Click(sender); }
    void fsBitBtn3Click(QObject* sender) { picturePage->fsBitBtn3Click(sender); }
    void fsCheckBox1Click(QObject* sender) { picturePage->fsCheckBox1Click(sender); }
    void Image2MouseDown(QObject* sender, Qt::MouseButton button, int x, int y) {
        picturePage->Image2MouseDown(sender, button, x, y);
    }
    void Image3Click(QObject* sender) { picturePage->Image3Click(sender); }
    void Image4Click(QObject* sender) { picturePage->Image4Click(sender); }
    void fsComboEdit4ButtonClick(QObject* sender) { buildPage->fsComboEdit4ButtonClick(sender); }
    void fsComboEdit5ButtonClick(QObject* sender) { buildPage->fsComboEdit5ButtonClick(sender); }
    void fsBitBtn4Click(QObject* sender) { buildPage->fsBitBtn4Click(sender); }

    ui::Dialogs& dialogs() { return *dialogs_; }

    // What the browse buttons do with a path, for paths dropped on the window
    // or given on the command line: a firmware file fills page 1 (and the
    // fields it proposes); a work directory is opened on page 2.
    void OpenWorkDirectory(const std::string& folder);
    void TakeCommandLinePath(const std::string& path);
    // A file or folder dropped at `at` (the form's coordinates).
    void TakeDroppedPath(const std::string& path, QPoint at);

    // The remembered paths, table-offset choice and display colour: put
    // back after the start-up, kept when the window closes.
    void RestoreSettings();
    void SaveSettings() const;

    // Runs a handler; an error that escapes it is shown in the error box.
    void Guarded(const std::function<void()>& handler);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::vector<TfsComboEdit*> PathFields() const;

    std::unique_ptr<ui::Dialogs> ownDialogs_;
    ui::Dialogs* dialogs_;
    bool shown_ = false;
};
