// BMP and PNG through Qt's image classes (built into QtGui, no plugins).
#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "picture_codecs.h"
#include "picture_files.h"

namespace platform {

codec::Bitmap DecodeWithQt(std::span<const std::uint8_t> bytes, const char* format, std::vector<bool>* transparent) {
    QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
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
            bitmap.pixels()[index] =
                codec::MakeColor(static_cast<std::uint8_t>(qRed(line[x])), static_cast<std::uint8_t>(qGreen(line[x])),
                                 static_cast<std::uint8_t>(qBlue(line[x])));
            if (withAlpha && qAlpha(line[x]) < 128) (*transparent)[index] = true;
        }
    }
    return bitmap;
}

namespace {

// The bitmap as a QImage. Its pixels, 0x00BBGGRR in memory order R, G, B, 0,
// are Qt's RGBX8888 as they stand (Qt ignores the fourth byte), so an opaque
// picture is used in place; transparent pixels need a copy with alpha bytes.
QImage ImageOf(const codec::Bitmap& bitmap, const std::vector<bool>& transparent) {
    const int width = static_cast<int>(bitmap.width()), height = static_cast<int>(bitmap.height());
    const auto* pixels = reinterpret_cast<const uchar*>(bitmap.pixels().data());
    QImage opaque(pixels, width, height, width * 4, QImage::Format_RGBX8888);
    if (transparent.empty()) return opaque;
    QImage image = opaque.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar* line = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const std::size_t index = static_cast<std::size_t>(y) * bitmap.width() + static_cast<std::size_t>(x);
            line[4 * x + 3] = index < transparent.size() && transparent[index] ? 0 : 255;
        }
    }
    return image;
}

}  // namespace

std::vector<std::uint8_t> EncodeWithQt(const codec::Bitmap& bitmap, const char* format,
                                       const std::vector<bool>& transparent) {
    if (bitmap.width() > 0x7FFFFFFF / 4 || bitmap.height() > 0x7FFFFFFF)
        throw PictureFileError("слишком большая картинка");
    const QImage image = ImageOf(bitmap, transparent);
    if (image.isNull()) throw PictureFileError("слишком большая картинка");
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // PNG at zlib's fastest level (Qt's scale runs 0-100): pictures here are
    // small, or large and plain (contact sheets), where stronger levels cost
    // far more time than they save space.
    writer.setCompression(20);
    if (!writer.write(image)) throw PictureFileError(writer.errorString().toStdString());
    return std::vector<std::uint8_t>(data.begin(), data.end());
}

}  // namespace platform
