// BMP and PNG through Qt's image classes (built into QtGui, no plugins).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "picture_files.h"

namespace platform {

codec::Bitmap DecodeWithQt(std::span<const std::uint8_t> bytes, const char* format) {
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    if (size.isValid() && std::uint64_t(size.width()) * std::uint64_t(size.height()) > kMaxPictureFilePixels) {
        throw PictureFileError("слишком большая картинка, " + std::to_string(size.width()) + " x " +
                               std::to_string(size.height()) + " точек");
    }
    QImage image;
    if (!reader.read(&image) || image.isNull()) throw PictureFileError(reader.errorString().toStdString());

    image = image.convertToFormat(QImage::Format_RGB32);
    codec::Bitmap bitmap(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            bitmap.SetPixel(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                            codec::MakeColor(static_cast<std::uint8_t>(qRed(line[x])),
                                             static_cast<std::uint8_t>(qGreen(line[x])),
                                             static_cast<std::uint8_t>(qBlue(line[x]))));
        }
    }
    return bitmap;
}

std::vector<std::uint8_t> EncodeWithQt(const codec::Bitmap& bitmap, const char* format) {
    QImage image(static_cast<int>(bitmap.width()), static_cast<int>(bitmap.height()), QImage::Format_RGB888);
    if (image.isNull()) throw PictureFileError("слишком большая картинка");
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        std::uint8_t* line = image.scanLine(static_cast<int>(y));
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            const codec::Color color = bitmap.Pixel(x, y);
            line[3 * x] = codec::RedOf(color);
            line[3 * x + 1] = codec::GreenOf(color);
            line[3 * x + 2] = codec::BlueOf(color);
        }
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) throw PictureFileError(writer.errorString().toStdString());
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace platform
