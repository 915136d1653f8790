/*
 * Draws a picture entry and, optionally, its replacement side by side at a whole-number zoom, and
 * puts into words the pixel under the mouse. New pictures or a new zoom change the stored state,
 * then the widget's fixed size, then ask for a repaint. Painting and pointing both work from the
 * same zoom and the same left edge of the replacement, so the pixel named is the one drawn there;
 * a change to the layout must reach both.
 */
#include "picture_preview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

#include "codec/rgb565.h"
#include "text/number_text.h"

namespace ui {
namespace {

// Does not grow with the zoom: at 4x a cell covers 2 x 2 picture pixels, at 16x a picture pixel
// covers 2 x 2 cells.
constexpr int kCheckerCell = 8;  // screen pixels
const QColor kCheckerLight(255, 255, 255);
const QColor kCheckerDark(204, 204, 204);
const QColor kGridColor(128, 128, 128, 160);

// The transparency list may be empty or shorter than the pixels; pixels past its end count as
// opaque. Transparent ones get alpha 0, which lets the checkerboard already painted show through.
QImage ImageOf(const codec::DecodedPicture& picture) {
    const pictures::Bitmap& bitmap = picture.bitmap;
    QImage image(static_cast<int>(bitmap.width()), static_cast<int>(bitmap.height()), QImage::Format_ARGB32);
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            // Pixels are stored row by row: in a picture 128 wide, x 3, y 4 is 4 * 128 + 3 = 515.
            const std::size_t i = std::size_t{y} * bitmap.width() + x;
            const pictures::Color c = bitmap.pixels()[i];
            const bool transparent = i < picture.transparent.size() && picture.transparent[i];
            image.setPixel(
                static_cast<int>(x), static_cast<int>(y),
                transparent ? qRgba(0, 0, 0, 0) : qRgb(pictures::RedOf(c), pictures::GreenOf(c), pictures::BlueOf(c)));
        }
    }
    return image;
}

// The caller must have checked that x and y lie inside the picture. The hex code has 16 bits and
// the bracketed values 24, so slightly different colours can share a code.
std::string PixelLine(const char* which, const codec::DecodedPicture& picture, std::uint32_t x, std::uint32_t y) {
    const std::size_t i = std::size_t{y} * picture.bitmap.width() + x;
    std::string line = std::string(which) + ": x " + std::to_string(x) + ", y " + std::to_string(y) + ", ";
    if (i < picture.transparent.size() && picture.transparent[i]) return line + "прозрачная";
    const pictures::Color c = picture.bitmap.pixels()[i];
    return line + "цвет " + text::FormatHexDigits(codec::ColorToRgb565(c), 4) + " (" +
           std::to_string(pictures::RedOf(c)) + ", " + std::to_string(pictures::GreenOf(c)) + ", " +
           std::to_string(pictures::BlueOf(c)) + ")";
}

}  // namespace

PicturePreview::PicturePreview(std::function<void(const std::string&)> onPointed, QWidget* parent)
    : QWidget(parent), onPointed_(std::move(onPointed)) {
    setObjectName("PicturePreview");
    // Without tracking, Qt reports mouse moves only while a button is held.
    setMouseTracking(true);
    Resize();
}

// Keeps its own copies, so the caller may change its pictures afterwards. No replacement removes
// the one shown before; the zoom stays.
void PicturePreview::ShowPictures(const codec::DecodedPicture& entry,
                                  std::optional<codec::DecodedPicture> replacement) {
    entry_ = entry;
    replacement_ = std::move(replacement);
    Resize();
    // Needed even after Resize: pictures of the same size leave the widget's size unchanged, which
    // causes no repaint.
    update();
}

void PicturePreview::SetZoom(int zoom) {
    // The lower limit also keeps PixelText from dividing by zero.
    zoom_ = std::clamp(zoom, kLeastZoom, kMostZoom);
    Resize();
    update();
}

// The gap is in screen pixels and is not zoomed: an entry 128 wide at 4x gives 128 * 4 + 8 = 520.
int PicturePreview::ReplacementLeft() const { return static_cast<int>(entry_.bitmap.width()) * zoom_ + kGap; }

void PicturePreview::Resize() {
    int width = static_cast<int>(entry_.bitmap.width()) * zoom_;
    int height = static_cast<int>(entry_.bitmap.height()) * zoom_;
    if (replacement_) {
        width = ReplacementLeft() + static_cast<int>(replacement_->bitmap.width()) * zoom_;
        height = std::max(height, static_cast<int>(replacement_->bitmap.height()) * zoom_);
    }
    // At least 1 x 1, even for an empty picture.
    setFixedSize(std::max(width, 1), std::max(height, 1));
}

void PicturePreview::DrawPicture(QPainter& painter, const codec::DecodedPicture& picture, int left) const {
    const int width = static_cast<int>(picture.bitmap.width()) * zoom_;
    const int height = static_cast<int>(picture.bitmap.height()) * zoom_;
    for (int y = 0; y < height; y += kCheckerCell) {
        for (int x = 0; x < width; x += kCheckerCell) {
            const bool light = ((x / kCheckerCell) + (y / kCheckerCell)) % 2 == 0;
            // Cells at the right and bottom edges are cut to the picture: a width of 20 is painted
            // as 8, 8 and 4.
            painter.fillRect(left + x, y, std::min(kCheckerCell, width - x), std::min(kCheckerCell, height - y),
                             light ? kCheckerLight : kCheckerDark);
        }
    }
    // Without smoothing each pixel becomes a square of zoom x zoom.
    painter.drawImage(QRect(left, 0, width, height), ImageOf(picture));
    if (zoom_ < kGridFromZoom) return;
    painter.setPen(kGridColor);
    // Starts one pixel in, so the left edge gets no line: at 6x, a width of 18 has lines at 6 and
    // 12.
    for (int x = zoom_; x < width; x += zoom_) painter.drawLine(left + x, 0, left + x, height - 1);
    for (int y = zoom_; y < height; y += zoom_) painter.drawLine(left, y, left + width - 1, y);
}

void PicturePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    DrawPicture(painter, entry_, 0);
    if (replacement_) DrawPicture(painter, *replacement_, ReplacementLeft());
}

std::string PicturePreview::PixelText(QPoint at) const {
    // Checked before dividing, because integer division rounds toward zero: at 4x, -3 would become
    // pixel 0.
    if (at.x() < 0 || at.y() < 0) return {};
    const auto x = static_cast<std::uint32_t>(at.x() / zoom_), y = static_cast<std::uint32_t>(at.y() / zoom_);
    if (x < entry_.bitmap.width() && y < entry_.bitmap.height()) return PixelLine("Запись", entry_, x, y);
    // Rules out the gap and the area below a shorter entry. Without the check, a point just left
    // of the replacement would round to its column 0.
    if (!replacement_ || at.x() < ReplacementLeft()) return {};
    const auto rx = static_cast<std::uint32_t>((at.x() - ReplacementLeft()) / zoom_);
    if (rx < replacement_->bitmap.width() && y < replacement_->bitmap.height()) {
        return PixelLine("Замена", *replacement_, rx, y);
    }
    return {};
}

void PicturePreview::wheelEvent(QWheelEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);  // the scroll area scrolls
        return;
    }
    // One step for each wheel event, however far it turned; SetZoom stops at the limits.
    SetZoom(zoom_ + (event->angleDelta().y() > 0 ? 1 : -1));
    event->accept();
}

void PicturePreview::mouseMoveEvent(QMouseEvent* event) {
    pointed_ = PixelText(event->position().toPoint());
    // Empty text is passed on too, so the receiver learns that the pointer has left the pictures.
    if (onPointed_) onPointed_(pointed_);
}

}  // namespace ui
