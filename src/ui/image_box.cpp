/*
 * A widget that paints either a picture at its top left corner or one solid colour, and reports
 * mouse presses, clicks and double clicks as signals. SetBitmap keeps the bitmap and a QImage copy
 * of it for painting; Clear and ShowText go through it.
 */
#include "image_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::SetBitmap(pictures::Bitmap bitmap) {
    bitmap_ = std::move(bitmap);
    image_ = QImage(static_cast<int>(bitmap_.width()), static_cast<int>(bitmap_.height()), QImage::Format_RGB32);
    for (std::uint32_t y = 0; y < bitmap_.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < bitmap_.width(); ++x) {
            const pictures::Color color = bitmap_.Pixel(x, y);
            line[x] = qRgb(pictures::RedOf(color), pictures::GreenOf(color), pictures::BlueOf(color));
        }
    }
    // A valid swatch wins in paintEvent, so it has to go or the new picture would stay covered.
    swatch_ = QColor();
    update();
}

void TImage::Clear() { SetBitmap(pictures::Bitmap()); }

void TImage::ShowText(std::uint32_t width, std::uint32_t height, const QString& text) {
    SetBitmap(pictures::Bitmap(width, height, pictures::kWhite));
    // Drawn on image_ only; bitmap_ stays plain white. The update() in SetBitmap merely schedules
    // a repaint, so the text is in time for it.
    QPainter painter(&image_);
    painter.setFont(font());
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, 0, static_cast<int>(width), static_cast<int>(height)), Qt::AlignLeft | Qt::AlignTop,
                     text);
}

void TImage::FillSwatch(pictures::Color color) {
    swatch_ = QColor(pictures::RedOf(color), pictures::GreenOf(color), pictures::BlueOf(color));
    update();
}

void TImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (swatch_.isValid()) {
        painter.fillRect(rect(), swatch_);
    } else if (!image_.isNull()) {
        painter.drawImage(0, 0, image_);
    }
}

void TImage::mousePressEvent(QMouseEvent* event) {
    // A box that takes the focus by a click takes it also where the window
    // is not the active one (offscreen, or just raised).
    if ((focusPolicy() & Qt::ClickFocus) != 0) setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    emit mouseDown(event->button(), at.x(), at.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the box cancels the click.
    if (rect().contains(event->position().toPoint())) emit clicked();
}

// The base class isn't called, so the second press of a double click emits no mouseDown.
void TImage::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace ui
