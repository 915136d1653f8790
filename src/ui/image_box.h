#pragma once

#include <QImage>
#include <QWidget>

#include "pictures/bitmap.h"

namespace ui {

// An image box: shows its bitmap unscaled from the top-left corner, or,
// as a colour swatch, one colour over its whole area.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const pictures::Bitmap& bitmap() const { return bitmap_; }
    void SetBitmap(pictures::Bitmap bitmap);
    void Clear();
    void FillSwatch(pictures::Color color);
    // A white picture of width x height with `text` written at its top-left corner.
    void ShowText(std::uint32_t width, std::uint32_t height, const QString& text);

signals:
    void mouseDown(Qt::MouseButton button, int x, int y);
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    pictures::Bitmap bitmap_;
    QImage image_;
    QColor swatch_;
};

}  // namespace ui
