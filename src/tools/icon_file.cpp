/*
 * Builds a Windows icon file in memory from square images. Each image is checked and encoded as
 * PNG first, because the directory at the front states the size and position of data that follows
 * it. The numbers are then appended byte by byte, lowest first, whatever the byte order of the
 * machine.
 */
#include "icon_file.h"

#include <QBuffer>
#include <stdexcept>

#include "ui/app_icon.h"

namespace tools {
namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr int kLargestSide = 256;

void AppendU8(QByteArray& out, int value) { out.append(static_cast<char>(value & 0xFF)); }

void AppendU16(QByteArray& out, int value) {
    AppendU8(out, value);
    AppendU8(out, value >> 8);
}

void AppendU32(QByteArray& out, qsizetype value) {
    AppendU16(out, static_cast<int>(value & 0xFFFF));
    AppendU16(out, static_cast<int>(value >> 16));
}

QByteArray Png(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed save throws, so no icon file is built around missing or partial image data.
    if (!image.save(&buffer, "PNG")) throw std::runtime_error("the icon image cannot be written as PNG");
    return png;
}

}  // namespace

QByteArray IconFile(const std::vector<QImage>& images) {
    std::vector<QByteArray> pngs;
    for (const QImage& image : images) {
        if (image.width() != image.height() || image.width() < 1 || image.width() > kLargestSide) {
            throw std::invalid_argument("an icon image must be square, 1 to 256 pixels");
        }
        pngs.push_back(Png(image));
    }
    QByteArray out;
    AppendU16(out, 0);  // reserved
    AppendU16(out, 1);  // type: icon
    AppendU16(out, static_cast<int>(images.size()));
    // The first PNG starts right after the directory: with two images at 6 + 2 x 16 = 38. Each
    // entry then moves the offset on by its own PNG's size, so the data must be appended in the
    // same order, without gaps.
    qsizetype offset = kDirectorySize + kEntrySize * static_cast<qsizetype>(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // A side of 256 does not fit in one byte and is written as 0; the check above leaves 256
        // as the only such case.
        const int side = images[i].width() == kLargestSide ? 0 : images[i].width();
        AppendU8(out, side);  // width
        AppendU8(out, side);  // height
        AppendU8(out, 0);     // palette colours: none
        AppendU8(out, 0);     // reserved
        AppendU16(out, 1);    // planes
        AppendU16(out, 32);   // bits per pixel
        AppendU32(out, pngs[i].size());
        AppendU32(out, offset);
        offset += pngs[i].size();
    }
    for (const QByteArray& png : pngs) out.append(png);
    return out;
}

QByteArray AppIconFile() {
    std::vector<QImage> images;
    for (const int size : ui::kAppIconSizes) images.push_back(ui::AppIconImage(size));
    return IconFile(images);
}

}  // namespace tools
