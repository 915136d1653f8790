/*
 * Joins a line edit and a button into one widget that takes focus through the edit and passes the
 * button's click on as its own signal.
 */
#include "combo_edit.h"

namespace ui {

TfsComboEdit::TfsComboEdit(QWidget* parent)
    : QWidget(parent), edit_(new QLineEdit(this)), button_(new QToolButton(this)) {
    button_->setText(QString::fromUtf8("…"));
    button_->setFocusPolicy(Qt::NoFocus);
    setFocusProxy(edit_);
    setFocusPolicy(Qt::StrongFocus);
    connect(button_, &QToolButton::clicked, this, &TfsComboEdit::buttonClick);
}

void TfsComboEdit::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The button is a square: at 431 by 21 it takes 21 pixels and the edit 410.
    const int buttonWidth = height();
    edit_->setGeometry(0, 0, width() - buttonWidth, height());
    button_->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
}

}  // namespace ui
