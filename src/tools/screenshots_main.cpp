// Draws the window's pages into PNG files for the README:
//   c100pic-screenshots OUTDIR    (headless: QT_QPA_PLATFORM=offscreen)
// page1..page3 as the program starts; page2-picture with a small demo work
// directory open; page2-replaced after a replacement with transparency;
// gallery, the gallery window of a larger work directory, and its close
// look at one picture; pack-save and pack-apply, the pack dialogs of its
// changes.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <cmath>
#include <deque>
#include <iostream>

#include "codec/encoder.h"
#include "container/byte_order.h"
#include "container/firmware_info.h"
#include "container/img_entry.h"
#include "pictures/picture_files.h"
#include "platform/command_line.h"
#include "platform/file.h"
#include "ui/application_font.h"
#include "ui/main_form.h"
#include "ui/pack_dialogs.h"
#include "ui/translations.h"
#include "workdir/work_directory_files.h"

namespace {

using pictures::Bitmap;
using pictures::MakeColor;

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

// A work directory whose entries are `count` pictures and raw items: the
// ball first, then a raw item, then stars (their green ground transparent),
// balls and every fourth a raw item.
void WriteDemoWorkDir(const std::filesystem::path& dir, std::uint16_t count) {
    using namespace container;
    std::vector<std::uint8_t> header(kHeaderSize, 0);
    WriteU32(&header[kSizeFieldOffset], 1048576);
    std::vector<TImgEntry> entries;
    for (std::uint16_t index = 0; index < count; ++index) {
        const bool raw = index == 1 || (index > 1 && index % 4 == 1);
        const std::uint32_t address = 0x2000060 + 0x1000 * index;
        if (raw) {
            entries.push_back({16, 16, address});
            platform::WriteWholeFile(dir / workdir::RawItemFileName(index), std::vector<std::uint8_t>(64, 1));
        } else {
            entries.push_back({64, 64, address});
            const bool star = index % 2 == 0 && index > 0;
            platform::WriteWholeFile(
                dir / workdir::PictureFileName(index),
                star ? codec::EncodePicture(Star(), MakeColor(0, 255, 0)) : codec::EncodePicture(Ball()));
        }
    }
    platform::WriteWholeFile(dir / workdir::kHeaderFileName, header);
    platform::WriteWholeFile(dir / workdir::kImgTableFileName, SerializeImgTable(entries));
    platform::WriteWholeFile(dir / workdir::kScndTableFileName, std::vector<std::uint8_t>{});
    platform::WriteWholeFile(dir / workdir::kFooterFileName, std::vector<std::uint8_t>(kFooterSize, 0));
    platform::WriteWholeFile(dir / workdir::kInfoFileName, SerializeFirmwareInfo({0x37CFC8, 0x2000000}));
}

bool Save(TMainForm& form, const QDir& out, const QString& name) {
    QApplication::processEvents();
    if (form.grab().save(out.filePath(name))) return true;
    std::cerr << "cannot write " << out.filePath(name).toStdString() << '\n';
    return false;
}

// Waits (up to two seconds) until the gallery's thumbnails are in, then draws it.
bool SaveGallery(ui::TGalleryWindow& gallery, const QString& file) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 2000) {
        QApplication::processEvents();
        bool all = true;
        for (int row = 0; row < gallery.model()->rowCount(); ++row) {
            const bool picture =
                !gallery.model()->data(gallery.model()->index(row), Qt::DisplayRole).toString().contains("bin");
            if (picture && !gallery.model()->HasThumbnail(row)) all = false;
        }
        if (all) break;
        QThread::msleep(5);
    }
    QApplication::processEvents();
    if (gallery.grab().save(file)) return true;
    std::cerr << "cannot write " << file.toStdString() << '\n';
    return false;
}

// Draws a dialog window as it opens.
bool SaveWindow(QWidget& window, const QString& file) {
    window.show();
    QApplication::processEvents();
    const bool saved = window.grab().save(file);
    window.close();
    if (!saved) std::cerr << "cannot write " << file.toStdString() << '\n';
    return saved;
}

// Answers the window's dialogs for the pictures: each file dialog with the
// next of `files`, the pack dialogs drawn into `out` (the pack's name typed
// and saved; the apply answered no), every other dialog cancelled.
class ScreenshotDialogs : public ui::Dialogs {
public:
    explicit ScreenshotDialogs(const QDir& out) : out_(out) {}
    std::deque<std::string> files;
    bool failed = false;

    ui::MessageAnswer ShowMessage(const std::string& text, const std::string&, ui::MessageIcon icon,
                                  ui::MessageButtons) override {
        if (icon != ui::MessageIcon::kInformation) {
            std::cerr << text << '\n';
            failed = true;
        }
        return ui::MessageAnswer::kNo;
    }
    bool Execute(ui::FileDialog& dialog) override {
        if (files.empty()) return false;
        dialog.fileName = files.front();
        files.pop_front();
        return true;
    }
    bool Execute(ui::ColorDialog&) override { return false; }
    bool Execute(ui::PackDetailsDialog& dialog) override {
        ui::PackDetailsWindow window(dialog, nullptr);
        window.nameField()->setText("Звёзды");
        window.authorField()->setText("Автор");
        failed |= !SaveWindow(window, out_.filePath("pack-save.png"));
        window.ReadInto(dialog);
        return true;
    }
    bool Execute(ui::ApplyPackDialog& dialog) override {
        ui::ApplyPackWindow window(dialog, nullptr);
        failed |= !SaveWindow(window, out_.filePath("pack-apply.png"));
        return false;
    }
    std::optional<std::string> BrowseForFolder(const std::string&) override { return std::nullopt; }
    bool OpenExternally(const std::string&, const std::string&) override { return false; }

private:
    QDir out_;
};

}  // namespace

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::cout << "Usage: c100pic-screenshots OUTDIR\nDraws the README's pictures of the window into OUTDIR.\n";
        return 0;
    }
    QApplication application(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: c100pic-screenshots OUTDIR\n";
        return 2;
    }
    QApplication::setFont(ui::ApplicationFont());
    ui::InstallQtRussianTranslations(application);
    const QDir out(QDir(QString::fromLocal8Bit(argv[1])).absolutePath());
    ScreenshotDialogs dialogs(out);
    TMainForm form(&dialogs);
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
    WriteDemoWorkDir(dir, 2);
    pictures::WritePictureFile(dir / "star.bmp", Star());
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    form.picturePage->fsComboEdit3->setText(QString::fromStdString(dir.string()));
    form.picturePage->fsBitBtn2Click(nullptr);
    if (!Save(form, out, "page2-picture.png")) return 1;

    form.picturePage->OpenPictureDialog1.fileName = (dir / "star.bmp").string();
    form.picturePage->Image2->SetBitmap(pictures::ReadPictureFile(dir / "star.bmp"));
    form.picturePage->ReplacementLoaded = true;
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 0, 0);  // the green ground becomes transparent
    form.picturePage->fsBitBtn3Click(nullptr);
    if (!Save(form, out, "page2-replaced.png")) return 1;

    // The gallery of a larger work directory, entry 0 replaced by the star.
    const std::filesystem::path many = "third";
    std::filesystem::create_directory(many);
    WriteDemoWorkDir(many, 24);
    const std::filesystem::path original = "third-original";
    std::filesystem::copy(many, original);
    form.picturePage->fsComboEdit3->setText(QString::fromStdString(many.string()));
    form.picturePage->fsBitBtn2Click(nullptr);
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 0, 0);
    form.picturePage->fsBitBtn3Click(nullptr);
    form.picturePage->ShowGallery();
    if (!SaveGallery(*form.picturePage->Gallery, out.filePath("gallery.png"))) return 1;

    // The close look at the star, 8x, the pixel grid on.
    ui::PicturePreview& preview = *form.picturePage->Gallery->preview();
    preview.SetZoom(8);
    if (!preview.grab().save(out.filePath("gallery-preview.png"))) {
        std::cerr << "cannot write " << out.filePath("gallery-preview.png").toStdString() << '\n';
        return 1;
    }

    // Entry 3 replaced too; the pack of both saved against the folder as it
    // was, and offered to a copy of that folder.
    form.picturePage->fsEdit3->setText("3");
    form.picturePage->fsEdit3KeyPress(nullptr, '\r');
    form.picturePage->fsBitBtn3Click(nullptr);
    const std::filesystem::path other = "fourth";
    std::filesystem::copy(original, other);
    dialogs.files = {original.string(), "stars.zip", "stars.zip"};
    form.picturePage->SavePicturePack();
    form.picturePage->fsComboEdit3->setText(QString::fromStdString(other.string()));
    form.picturePage->fsBitBtn2Click(nullptr);
    form.picturePage->ApplyPicturePack();
    return dialogs.failed ? 1 : 0;
}
