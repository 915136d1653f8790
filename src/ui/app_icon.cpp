/*
 * Paints the icon from plain shapes with QPainter and collects one image per listed size into a
 * QIcon. Each size is drawn afresh, not shrunk from a larger picture.
 */
#include "app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace ui {
namespace {

constexpr QColor kBody{52, 64, 84};
constexpr QColor kScreen{236, 242, 248};
constexpr QColor kSky{120, 184, 236};
constexpr QColor kHill{72, 160, 88};
constexpr QColor kSun{252, 196, 48};
constexpr QColor kKeys{150, 162, 182};

}  // namespace

// Drawn on a 64-unit square scaled to the size asked for.
QImage AppIconImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on coordinates are in the 64-unit square: at size 16 the factor is 0.25, so the
    // 40-unit body is 10 pixels wide. Dividing by 64.0 matters, as an integer division would give
    // 0 for sizes below 64.
    painter.scale(size / 64.0, size / 64.0);
    painter.setPen(Qt::NoPen);

    painter.setBrush(kBody);
    painter.drawRoundedRect(QRectF(12, 2, 40, 60), 7, 7);

    const QRectF screen(17, 9, 30, 30);
    painter.setBrush(kScreen);
    painter.drawRect(screen);
    // Leaves a 2-unit border of kScreen around the picture (x 19 to 45, y 11 to 37) and cuts off
    // the hill, which runs past it.
    painter.setClipRect(screen.adjusted(2, 2, -2, -2));
    painter.setBrush(kSky);
    painter.drawRect(screen);
    painter.setBrush(kSun);
    painter.drawEllipse(QPointF(39, 17), 4.5, 4.5);
    QPainterPath hill;
    hill.moveTo(15, 41);
    hill.cubicTo(24, 22, 32, 24, 49, 34);
    hill.lineTo(49, 41);
    hill.closeSubpath();
    painter.setBrush(kHill);
    painter.drawPath(hill);
    // The keys start at y 44, below the clip, and would not show with it on.
    painter.setClipping(false);

    painter.setBrush(kKeys);
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 3; ++column) {
            painter.drawRoundedRect(QRectF(18 + column * 10, 44 + row * 8, 8, 5), 1.5, 1.5);
        }
    }
    painter.end();
    return image;
}

QIcon AppIcon() {
    QIcon icon;
    // QPixmap needs a QGuiApplication to exist first.
    for (const int size : kAppIconSizes) icon.addPixmap(QPixmap::fromImage(AppIconImage(size)));
    return icon;
}

}  // namespace ui
