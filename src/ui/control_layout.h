#pragma once

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

#include <initializer_list>

#include "qt_text.h"

// Placing a page's controls as they are laid out at 96 dpi, each with the
// object name by which its behaviour is specified.
namespace ui {

// The text above the folder tree of every folder dialog the window shows.
inline constexpr const char* kFolderDialogText = "Выберите каталог";

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

inline QLabel* Label(QWidget* page, const char* name, const char* text, int left, int top, int width, int height) {
    return Place(new QLabel(Q(text), page), name, left, top, width, height);
}

inline QLineEdit* RightAlignedEdit(QWidget* page, const char* name, const char* text, int left, int top, int width) {
    auto* edit = Place(new QLineEdit(Q(text), page), name, left, top, width, 21);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

inline QFrame* SunkenBevel(QWidget* page, const char* name, int left, int top) {
    auto* bevel = Place(new QFrame(page), name, left, top, 130, 130);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return bevel;
}

inline QToolButton* SpeedButton(QWidget* page, const char* name, const char* hint, QStyle::StandardPixmap glyph,
                                int left, int top) {
    auto* button = Place(new QToolButton(page), name, left, top, 24, 22);
    button->setAutoRaise(true);
    button->setIcon(page->style()->standardIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(Q(hint));
    button->setFocusPolicy(Qt::NoFocus);  // tool buttons are clicked, not tabbed to
    return button;
}

// A page's tab order: each widget after the one before it.
inline void SetTabOrder(std::initializer_list<QWidget*> order) {
    QWidget* previous = nullptr;
    for (QWidget* widget : order) {
        if (previous != nullptr) QWidget::setTabOrder(previous, widget);
        previous = widget;
    }
}

}  // namespace ui
