// Page 2 from the keyboard: stepping through the entries wherever the focus
// is not in a text field, Ctrl+Z, Ctrl+G and Ctrl+E.
#include <algorithm>
#include <optional>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "picture_page.h"

namespace ui {

namespace {

// The entry a key leads to from `current` among `count`; none for other keys.
std::optional<int> EntryForKey(int key, int current, int count) {
    switch (key) {
        case Qt::Key_Left: return current - 1;
        case Qt::Key_Right: return current + 1;
        case Qt::Key_PageUp: return current - PicturePage::kLargeChange;
        case Qt::Key_PageDown: return current + PicturePage::kLargeChange;
        case Qt::Key_Home: return 0;
        case Qt::Key_End: return count - 1;
        default: return std::nullopt;
    }
}

}  // namespace

void PicturePage::WatchPictureKeys(QWidget* sheet) {
    sheet->installEventFilter(this);
    for (QWidget* child : sheet->findChildren<QWidget*>()) child->installEventFilter(this);
}

bool PicturePage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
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
    if (key->key() == Qt::Key_E && key->modifiers() == Qt::ControlModifier) {
        Guarded([this] { OpenInEditor(); });
        return true;
    }
    if (key->modifiers() != Qt::NoModifier || !ScrollBar1->isEnabled()) return false;
    const std::optional<int> entry = EntryForKey(key->key(), ScrollBar1->value(), PictureCount);
    if (!entry) return false;
    ScrollBar1->setValue(std::clamp(*entry, 0, PictureCount - 1));
    return true;
}

}  // namespace ui
