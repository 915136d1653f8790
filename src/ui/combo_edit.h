#pragma once

#include <QLineEdit>
#include <QToolButton>
#include <QWidget>

namespace ui {

// An editable one-line text field with a small three-dot button at its
// right end; the button raises buttonClick().
class TfsComboEdit : public QWidget {
    Q_OBJECT
public:
    explicit TfsComboEdit(QWidget* parent = nullptr);

    QString text() const { return edit_->text(); }
    void setText(const QString& text) { edit_->setText(text); }
    QLineEdit* lineEdit() const { return edit_; }
    QToolButton* button() const { return button_; }

signals:
    void buttonClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* edit_;
    QToolButton* button_;
};

}  // namespace ui
