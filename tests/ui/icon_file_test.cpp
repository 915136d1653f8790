#include <gtest/gtest.h>

#include <QFile>
#include <iterator>
#include <stdexcept>

#include "tools/icon_file.h"
#include "ui/app_icon.h"

namespace {

// Little-endian numbers of the icon file's directory.
int U16(const QByteArray& bytes, int at) {
    return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
qint64 U32(const QByteArray& bytes, int at) { return U16(bytes, at) | static_cast<qint64>(U16(bytes, at + 2)) << 16; }

}  // namespace

// The Windows build takes the icon from packaging/windows/c100pic.ico; when
// the drawing changes, the file is made again with c100pic-icons --ico.
TEST(IconFile, TheCommittedWindowsIconIsTheDrawnOneAtEverySize) {
    QFile committed(C100PIC_PACKAGING_DIR "/windows/c100pic.ico");
    ASSERT_TRUE(committed.open(QIODevice::ReadOnly));
    const QByteArray bytes = committed.readAll();
    EXPECT_TRUE(bytes == tools::AppIconFile()) << "run build/bin/c100pic-icons --ico packaging/windows/c100pic.ico";

    // Its directory as Windows reads it: an icon, one PNG per size, 256 as 0.
    ASSERT_GE(bytes.size(), 6);
    EXPECT_EQ(U16(bytes, 0), 0);
    EXPECT_EQ(U16(bytes, 2), 1);
    const int count = U16(bytes, 4);
    ASSERT_EQ(count, static_cast<int>(std::size(ui::kAppIconSizes)));
    for (int i = 0; i < count; ++i) {
        const int entry = 6 + 16 * i, side = ui::kAppIconSizes[i];
        ASSERT_LE(entry + 16, bytes.size());
        EXPECT_EQ(static_cast<unsigned char>(bytes[entry]), side == 256 ? 0 : side);
        EXPECT_EQ(U16(bytes, entry + 6), 32);
        const qint64 size = U32(bytes, entry + 8), offset = U32(bytes, entry + 12);
        ASSERT_LE(offset + size, bytes.size());
        EXPECT_EQ(bytes.mid(offset, 8), QByteArray("\x89PNG\r\n\x1a\n", 8)) << "size " << side;
    }
}

TEST(IconFile, RefusesImagesWindowsCannotHold) {
    EXPECT_THROW(tools::IconFile({QImage(32, 16, QImage::Format_ARGB32)}), std::invalid_argument);
    EXPECT_THROW(tools::IconFile({QImage(512, 512, QImage::Format_ARGB32)}), std::invalid_argument);
}
