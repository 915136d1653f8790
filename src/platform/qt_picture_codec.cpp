// BMP and PNG through Qt's image classes (built into QtGui, no plugins).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "picture_files.h"

namespace platform {

codec::Bitmap DecodeWithQt(std::span<const std::uint8_t> bytes, const char* format, std::vector<bool>* transparent) {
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

    const bool withAlpha = transparent != nullptr && image.hasAlphaChannel();
    image = image.convertToFormat(withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    codec::Bitmap bitmap(static_cast<std::uint32_t>(image.width()), static_cast<std::uint32_t>(image.height()));
    if (withAlpha) transparent->assign(bitmap.pixels().size(), false);
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const auto index = static_cast<std::size_t>(y) * bitmap.width() + static_cast<std::size_t>(x);
            bitmap.pixels()[index] = codec::MakeColor(static_cast<std::uint8_t>(qRed(line[x])),
                                                      static_cast<std::uint8_t>(qGreen(line[x])),
                                                      static_cast<std::uint8_t>(qBlue(line[x])));
            if (withAlpha && qAlpha(line[x]) < 128) (*transparent)[index] = true;
        }
    }
    return bitmap;
}

std::vector<std::uint8_t> EncodeWithQt(const codec::Bitmap& bitmap, const char* format,
                                       const std::vector<bool>& transparent) {
    const bool withAlpha = !transparent.empty();
    QImage image(static_cast<int>(bitmap.width()), static_cast<int>(bitmap.height()),
                 withAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull()) throw PictureFileError("слишком большая картинка");
    for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(static_cast<int>(y)));
        for (std::uint32_t x = 0; x < bitmap.width(); ++x) {
            const std::size_t index = std::size_t{y} * bitmap.width() + x;
            const codec::Color color = bitmap.pixels()[index];
            const int alpha = withAlpha && index < transparent.size() && transparent[index] ? 0 : 255;
            line[x] = qRgba(codec::RedOf(color), codec::GreenOf(color), codec::BlueOf(color), alpha);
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
