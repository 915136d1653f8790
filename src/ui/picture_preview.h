#pragma once

#include <QWidget>

#include <functional>
#include <optional>
#include <string>

#include "codec/decoder.h"

namespace ui {

// The gallery's close look at the current entry: its picture, and beside
// it the replacement loaded on page 2 when there is one, each pixel drawn
// as a square of zoom x zoom (1 to 16, nearest neighbour), a grid between
// the pixels from 6x on, transparent pixels over a checkerboard. The text
// for the pixel under the pointer (its place and 16-bit colour) goes to
// `onPointed`.
class PicturePreview : public QWidget {
public:
    static constexpr int kLeastZoom = 1;
    static constexpr int kMostZoom = 16;
    static constexpr int kGridFromZoom = 6;
    static constexpr int kGap = 8;  // between the entry and the replacement

    explicit PicturePreview(std::function<void(const std::string&)> onPointed, QWidget* parent = nullptr);

    void ShowPictures(const codec::DecodedPicture& entry, std::optional<codec::DecodedPicture> replacement);
    int zoom() const { return zoom_; }
    void SetZoom(int zoom);

    // "Запись: x 3, y 4, цвет F800 (248, 0, 0)", "Замена: x 0, y 0,
    // прозрачная"; empty off the pictures. `at` in the widget's coordinates.
    std::string PixelText(QPoint at) const;
    const std::string& pointed() const { return pointed_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void DrawPicture(QPainter& painter, const codec::DecodedPicture& picture, int left) const;
    int ReplacementLeft() const;
    void Resize();

    codec::DecodedPicture entry_;
    std::optional<codec::DecodedPicture> replacement_;
    int zoom_ = 4;
    std::function<void(const std::string&)> onPointed_;
    std::string pointed_;
};

}  // namespace ui
