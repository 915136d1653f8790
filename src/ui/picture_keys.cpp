// Page 2 from the keyboard: stepping through the entries wherever the focus
// is not in a text field, and undoing the replacements of this run.
#include <algorithm>
#include <optional>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "main_form.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "workdir/work_directory_edit.h"

namespace {

// The entry a key leads to from `current` among `count`; none for other keys.
std::optional<int> EntryForKey(int key, int current, int count) {
    switch (key) {
        case Qt::Key_Left: return current - 1;
        case Qt::Key_Right: return current + 1;
        case Qt::Key_PageUp: return current - TMainForm::kLargeChange;
        case Qt::Key_PageDown: return current + TMainForm::kLargeChange;
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return count - 1;
        default: return std::nullopt;
    }
}

}  // namespace

void TMainForm::WatchPictureKeys() {
    TabSheet2->installEventFilter(this);
    for (QWidget* child : TabSheet2->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // A key not taken by a text field may reach the page as well: the focus decides.
    if (qobject_cast<QLineEdit*>(watched) != nullptr ||
        qobject_cast<QLineEdit*>(QApplication::focusWidget()) != nullptr)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->matches(QKeySequence::Undo)) {
        Guarded([this] { UndoReplacement(); });
        return true;
    }
    if (key->key() == Qt::Key_G && key->modifiers() == Qt::ControlModifier) {
        Guarded([this] { ShowGallery(); });
        return true;
    }
    if (key->modifiers() != Qt::NoModifier || !ScrollBar1->isEnabled()) return false;
    const std::optional<int> entry = EntryForKey(key->key(), ScrollBar1->value(), PictureCount);
    if (!entry) return false;
    ScrollBar1->setValue(std::clamp(*entry, 0, PictureCount - 1));
    return true;
}

bool TMainForm::UndoStep::Touches(int index) const {
    return std::any_of(files.begin(), files.end(), [index](const UndoFile& file) { return file.index == index; });
}

void TMainForm::RememberForUndo(std::vector<std::uint8_t> before) {
    UndoStep step;
    step.files.push_back({CurrentIndex, std::move(before)});
    RememberForUndo(std::move(step));
}

void TMainForm::RememberForUndo(UndoStep step) {
    if (UndoStack.size() == kMostUndoSteps) UndoStack.pop_front();
    UndoStack.push_back(std::move(step));
}

void TMainForm::UndoReplacement() {
    if (WorkDir.empty() || UndoStack.empty()) return;
    const UndoStep step = std::move(UndoStack.back());
    UndoStack.pop_back();
    {
        workdir::WorkDirectoryEdit edit(platform::PathFromUtf8(WorkDir));
        for (const UndoFile& file : step.files) edit.Replace(file.index, file.bytes);
        edit.Commit();
    }
    for (const UndoFile& file : step.files) NoteUndone(file.index);
    if (!step.undoPack.empty()) {
        // The applied pack is undone: its undo pack has done its work.
        std::error_code error;
        std::filesystem::remove(step.undoPack, error);
        const std::string pack = platform::PathToUtf8(step.undoPack);
        ShowPictureStatus(error ? "Набор отменён; файл отмены не удалён: " + pack : "Набор отменён.");
        if (Gallery) Gallery->ShowStatus(PictureStatus->toolTip().toStdString());
    }
    const int shown = step.files.front().index;
    if (ScrollBar1->value() == shown) {
        ShowCurrentPicture();
    } else {
        ScrollBar1->setValue(shown);
    }
}
