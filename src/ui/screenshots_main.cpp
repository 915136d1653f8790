// Draws the window's pages into PNG files for the README:
//   c100pic-screenshots OUTDIR    (headless: QT_QPA_PLATFORM=offscreen)
// page1..page3 as the program starts; page2-picture with a small demo work
// directory open; page2-replaced after a replacement with transparency.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <iostream>

#include "application_font.h"
#include "codec/encoder.h"
#include "container/byte_order.h"
#include "container/img_entry.h"
#include "container/work_directory.h"
#include "main_form.h"
#include "platform/file.h"
#include "platform/picture_files.h"

namespace {

using codec::Bitmap;
using codec::MakeColor;

// A 64 x 64 picture: a shaded ball on a sky-blue ground.
Bitmap Ball() {
    Bitmap bitmap(64, 64, MakeColor(120, 180, 240));
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const double dx = x - 26.0, dy = y - 26.0,
                         distance = std::sqrt((x - 32.0) * (x - 32.0) + (y - 32.0) * (y - 32.0));
            if (distance > 28) continue;
            const double light = std::max(0.0, 1.0 - std::sqrt(dx * dx + dy * dy) / 40);
            bitmap.SetPixel(x, y,
                            MakeColor(static_cast<std::uint8_t>(120 + 135 * light),
                                      static_cast<std::uint8_t>(40 + 60 * light), 30));
        }
    }
    return bitmap;
}

// A 64 x 64 replacement: a yellow star on a green ground meant to be transparent.
Bitmap Star() {
    Bitmap bitmap(64, 64, MakeColor(0, 255, 0));
    for (std::uint32_t y = 0; y < 64; ++y) {
        for (std::uint32_t x = 0; x < 64; ++x) {
            const double angle = std::atan2(y - 32.0, x - 32.0), radius = std::hypot(x - 32.0, y - 32.0);
            if (radius < 14 + 14 * std::pow(std::cos(2.5 * angle), 2)) bitmap.SetPixel(x, y, MakeColor(250, 210, 20));
        }
    }
    return bitmap;
}

// A work directory of two entries: the ball, and a raw item.
void WriteDemoWorkDir(const std::filesystem::path& dir) {
    using namespace container;
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    WriteU32(&header[kSizeFieldOffset], 1048576);
    platform::WriteWholeFile(dir / kHeaderFileName, header);
    platform::WriteWholeFile(dir / kImgTableFileName,
                             SerializeImgTable(std::vector<TImgEntry>{{64, 64, 0x2000060}, {16, 16, 0x2001000}}));
    platform::WriteWholeFile(dir / kScndTableFileName, std::vector<std::uint8_t>{});
    platform::WriteWholeFile(dir / kFooterFileName, std::vector<std::uint8_t>(kFooterSize, 0));
    platform::WriteWholeFile(dir / kInfoFileName, SerializeFirmwareInfo({0x37CFC8, 0x2000000}));
    platform::WriteWholeFile(dir / PictureFileName(0), codec::EncodePicture(Ball()));
    platform::WriteWholeFile(dir / RawItemFileName(1), std::vector<std::uint8_t>(64, 1));
}

bool Save(TMainForm& form, const QDir& out, const QString& name) {
    QApplication::processEvents();
    if (form.grab().save(out.filePath(name))) return true;
    std::cerr << "cannot write " << out.filePath(name).toStdString() << '\n';
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: c100pic-screenshots OUTDIR\n";
        return 2;
    }
    QApplication::setFont(ui::ApplicationFont());
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    TMainForm form;
    form.show();
    int page = 1;
    for (QWidget* sheet : {form.TabSheet1, form.TabSheet2, form.TabSheet3}) {
        form.PageControl1->setCurrentWidget(sheet);
        if (!Save(form, out, QString("page%1.png").arg(page++))) return 1;
    }

    // The demo lies in a temporary folder, opened by a relative name so the
    // picture shows no path of the machine it was made on.
    QTemporaryDir demo;
    QDir::setCurrent(demo.path());
    const std::filesystem::path dir = "second";
    std::filesystem::create_directory(dir);
    WriteDemoWorkDir(dir);
    platform::WritePictureFile(dir / "star.bmp", Star());
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.fsComboEdit3->setText(QString::fromStdString(dir.string()));
    form.fsBitBtn2Click(nullptr);
    if (!Save(form, out, "page2-picture.png")) return 1;

    form.OpenPictureDialog1.fileName = (dir / "star.bmp").string();
    form.Image2->SetBitmap(platform::ReadPictureFile(dir / "star.bmp"));
    form.ReplacementLoaded = true;
    form.Image2MouseDown(nullptr, Qt::LeftButton, 0, 0);  // the green ground becomes transparent
    form.fsBitBtn3Click(nullptr);
    return Save(form, out, "page2-replaced.png") ? 0 : 1;
}
