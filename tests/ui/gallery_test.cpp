// The gallery: every entry with its index, thumbnails decoded on a worker,
// raw entries greyed, replaced entries marked, a click showing the entry.
#include <QApplication>
#include <QBrush>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QThread>

#include "pictures/picture_files.h"
#include "sharing/picture_identity.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

class GalleryTest : public UnpackedSampleTest {
protected:
    void SetUp() override {
        UnpackedSampleTest::SetUp();
        Open(workDir);
        ASSERT_TRUE(dialogs.messages.empty());
    }

    QVariant Data(int row, int role) {
        return form.picturePage->Gallery->model()->data(form.picturePage->Gallery->model()->index(row), role);
    }

    // Asks for the thumbnail and waits until the decoder has delivered it.
    QImage Thumbnail(int row) {
        Data(row, Qt::DecorationRole);
        QElapsedTimer timer;
        timer.start();
        while (!form.picturePage->Gallery->model()->HasThumbnail(row) && timer.elapsed() < 5000) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        return Data(row, Qt::DecorationRole).value<QImage>();
    }
};

}  // namespace

TEST_F(GalleryTest, ShowsEveryEntryWithItsThumbnailAndKind) {
    QKeyEvent ctrlG(QEvent::KeyPress, Qt::Key_G, Qt::ControlModifier);
    QApplication::sendEvent(form.picturePage->fsCheckBox1, &ctrlG);
    ASSERT_NE(form.picturePage->Gallery, nullptr);
    EXPECT_TRUE(form.picturePage->Gallery->isVisible());
    EXPECT_EQ(form.picturePage->Gallery->model()->rowCount(), 7);

    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), "0");
    // At the bottom centre of a full-size cell, right above its number.
    const QImage zero = Thumbnail(0);
    EXPECT_EQ(zero.size(), QSize(64, 64));
    EXPECT_EQ(QColor(zero.pixel(27 + 3, 54 + 3)), QColor(248, 0, 0));
    EXPECT_EQ(zero.pixelColor(27 + 3, 53).alpha(), 0);        // above the picture: nothing
    EXPECT_EQ(Data(1, Qt::DisplayRole).toString(), "1 bin");  // raw, greyed, no picture
    EXPECT_TRUE(Data(1, Qt::ForegroundRole).isValid());
    EXPECT_FALSE(Data(1, Qt::DecorationRole).isValid());
}

TEST_F(GalleryTest, AClickShowsTheEntryAndReplacedEntriesAreMarked) {
    form.picturePage->ShowGallery();
    emit form.picturePage->Gallery->view()->clicked(form.picturePage->Gallery->model()->index(6));
    EXPECT_EQ(form.picturePage->CurrentIndex, 6);

    // Entry 6 replaced: marked, and its thumbnail decoded anew.
    EXPECT_EQ(Thumbnail(6).size(), QSize(64, 64));
    form.picturePage->fsCheckBox1->setChecked(false);
    pictures::WritePictureFile(temp / "green.bmp", pictures::Bitmap(4, 4, pictures::MakeColor(0, 255, 0)));
    dialogs.files.push_back((temp / "green.bmp").string());
    form.Guarded([&] { form.picturePage->fsSpeedButton1Click(nullptr); });
    form.Guarded([&] { form.picturePage->fsBitBtn3Click(nullptr); });
    EXPECT_EQ(Data(6, Qt::DisplayRole).toString(), "6 *");
    EXPECT_TRUE(Data(6, Qt::BackgroundRole).isValid());
    EXPECT_EQ(QColor(Thumbnail(6).pixel(30, 60)), QColor(0, 252, 0));
    EXPECT_TRUE(dialogs.messages.empty()) << (dialogs.messages.empty() ? "" : dialogs.messages[0].text);

    // Undone with Ctrl+Z: the mark goes, and the old picture comes back.
    form.picturePage->UndoReplacement();
    EXPECT_EQ(Data(6, Qt::DisplayRole).toString(), "6");
    EXPECT_FALSE(Data(6, Qt::BackgroundRole).isValid());
    EXPECT_EQ(QColor(Thumbnail(6).pixel(30, 60)), QColor(248, 0, 0));
}

TEST_F(GalleryTest, KeysMoveTheShownEntryAndEscCloses) {
    form.picturePage->ShowGallery();
    QListView* view = form.picturePage->Gallery->view();
    view->setCurrentIndex(form.picturePage->Gallery->model()->index(2));
    EXPECT_EQ(form.picturePage->CurrentIndex, 2);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(view, &right);
    EXPECT_EQ(form.picturePage->CurrentIndex, 3);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    EXPECT_FALSE(form.picturePage->Gallery->isVisible());
}

TEST_F(GalleryTest, ComparingMarksWhatDiffersAndAnAppliedPackIsOneUndoStep) {
    form.picturePage->ShowGallery();
    // Another copy of the folder with entry 6 replaced there, and entry 0
    // replaced in both alike.
    const auto other = temp / "other";
    std::filesystem::copy(workDir, other);
    WriteFile(other / "Img6.c10", WithTrailer(SolidC10(4, 4, 0x07E0), 4, 4));
    for (const auto& folder : {workDir, other})
        WriteFile(folder / "Img0.c10", WithTrailer(SolidC10(10, 10, 0x001F), 10, 10));
    dialogs.folders.push_back(other.string());
    form.picturePage->Gallery->compareButton()->click();
    EXPECT_TRUE(form.picturePage->Gallery->model()->IsMarkedDifferent(6));
    EXPECT_FALSE(form.picturePage->Gallery->model()->IsMarkedDifferent(0));
    EXPECT_TRUE(Data(6, Qt::BackgroundRole).isValid());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Отличаются записей: 1.");
    // Replaced here as well: both marks show, half and half, and both are named.
    form.picturePage->Gallery->model()->MarkReplaced(6);
    const QBrush both = Data(6, Qt::BackgroundRole).value<QBrush>();
    ASSERT_EQ(both.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(both.gradient()->stops().front().second, QColor(255, 236, 160));
    EXPECT_EQ(both.gradient()->stops().back().second, QColor(200, 225, 255));
    EXPECT_EQ(Data(6, Qt::ToolTipRole).toString().toStdString(),
              "Заменена в этом сеансе; Отличается от " + other.string());
    form.picturePage->Gallery->model()->ClearMark(6);

    // A pack of the other folder's changes, saved against the original
    // firmware, its name and author asked beside the thumbnails of what it carries ...
    const Bytes before6 = ReadFile(workDir / "Img6.c10");
    const Bytes before0 = ReadFile(workDir / "Img0.c10");
    const auto picture = [](const std::filesystem::path& file) {
        return sharing::DecodeC10File(ReadFile(file))->bitmap;
    };
    {
        TMainForm otherForm{&dialogs};
        otherForm.picturePage->fsComboEdit3->setText(QString::fromStdString(other.string()));
        otherForm.Guarded([&] { otherForm.picturePage->fsBitBtn2Click(otherForm.picturePage->fsBitBtn2); });
        otherForm.picturePage->ShowGallery();
        otherForm.picturePage->PackName = "Прошлая";
        dialogs.files = {(temp / "fw.bin").string(), (temp / "pack.zip").string()};
        dialogs.packDetails = {std::pair{"Зелёная", "Вася"}};
        otherForm.picturePage->Gallery->savePackButton()->click();
        ASSERT_EQ(dialogs.packDetailsShown.size(), 1u);
        const ui::PackDetailsDialog& asked = dialogs.packDetailsShown[0];
        EXPECT_EQ(asked.heading, "Картинок в наборе: 2 (из каталога other).");
        EXPECT_EQ(asked.name, "Прошлая");
        ASSERT_EQ(asked.pictures.size(), 2u);
        EXPECT_EQ(asked.pictures[0].caption, "Запись 0");
        EXPECT_EQ(asked.pictures[1].caption, "Запись 6");
        ASSERT_NE(asked.pictures[1].picture, nullptr);
        EXPECT_EQ(asked.pictures[1].picture->bitmap, picture(other / "Img6.c10"));
        EXPECT_EQ(otherForm.picturePage->PackName, "Зелёная");
        EXPECT_EQ(otherForm.picturePage->PackAuthor, "Вася");
    }
    EXPECT_EQ(dialogs.messages.back().text, "Набор сохранён: " + (temp / "pack.zip").string() + ", картинок: 2.");

    // ... applied here after a dialog that shows each picture beside the one
    // it replaces and names the pack, its author and the folder (cancelled
    // first: nothing changes), said in the gallery, then taken back with one
    // Ctrl+Z, its undo pack removed.
    dialogs.files = {(temp / "pack.zip").string(), (temp / "pack.zip").string()};
    form.picturePage->Gallery->applyPackButton()->click();
    EXPECT_EQ(ReadFile(workDir / "Img6.c10"), before6);
    dialogs.applyAnswers = {true};
    form.picturePage->Gallery->applyPackButton()->click();
    ASSERT_EQ(dialogs.applyShown.size(), 2u);
    const ui::ApplyPackDialog& asked = dialogs.applyShown[1];
    EXPECT_EQ(asked.title, "Применить набор к каталогу work");
    EXPECT_EQ(asked.heading, "Набор «Зелёная» (pack.zip), автор: Вася. Каталог: work.");
    ASSERT_EQ(asked.pictures.size(), 2u);
    EXPECT_EQ(asked.pictures[0].caption, "Картинка 6 → запись 6");
    ASSERT_NE(asked.pictures[0].picture, nullptr);
    ASSERT_NE(asked.pictures[0].replaced, nullptr);
    EXPECT_EQ(asked.pictures[0].picture->bitmap, picture(other / "Img6.c10"));
    EXPECT_EQ(asked.pictures[0].replaced->bitmap, sharing::DecodeC10File(before6)->bitmap);
    EXPECT_EQ(asked.pictures[1].caption, "Картинка 0 → запись 0: уже стоит");
    EXPECT_EQ(asked.pictures[1].replaced, nullptr);
    EXPECT_EQ(asked.notes, "");
    EXPECT_EQ(asked.question, "Применить набор к каталогу " + workDir.string() + "?");
    EXPECT_EQ(ReadFile(workDir / "Img6.c10"), ReadFile(other / "Img6.c10"));
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), before0);
    EXPECT_EQ(Data(6, Qt::DisplayRole).toString(), "6 *");
    const auto undoPack = temp / "work.undo.zip";
    EXPECT_EQ(form.picturePage->Gallery->status()->text().toStdString(),
              "Поставлено: 1, уже стоит: 1, не найдено: 0. Отмена: Ctrl+Z или " + undoPack.string());
    EXPECT_TRUE(std::filesystem::exists(undoPack));
    form.picturePage->UndoReplacement();
    EXPECT_EQ(ReadFile(workDir / "Img6.c10"), before6);
    EXPECT_EQ(Data(6, Qt::DisplayRole).toString(), "6");
    EXPECT_FALSE(std::filesystem::exists(undoPack));
    EXPECT_EQ(form.picturePage->Gallery->status()->text().toStdString(), "Набор отменён.");
}

// The gallery shows the folder page 2 has open: another folder opened
// there reloads it (no marks of the first), and a folder closed by a
// change of page 2's field closes it; nothing it does reaches the old folder.
TEST_F(GalleryTest, TheGalleryFollowsTheFolderOfPage2) {
    const auto other = temp / "other";
    std::filesystem::copy(workDir, other);
    WriteFile(workDir / "Img0.c10", WithTrailer(SolidC10(10, 10, 0x001F), 10, 10));
    form.picturePage->ShowGallery();
    form.picturePage->Gallery->model()->MarkReplaced(0);
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), "0 *");

    Open(other);
    EXPECT_TRUE(form.picturePage->Gallery->isVisible());
    EXPECT_EQ(form.picturePage->Gallery->workDir(), form.picturePage->WorkDir);
    EXPECT_EQ(Data(0, Qt::DisplayRole).toString(), "0");
    EXPECT_EQ(QColor(Thumbnail(0).pixel(27 + 3, 54 + 3)), QColor(248, 0, 0));  // the other folder's, not blue

    form.picturePage->fsComboEdit3->setText(QString::fromStdString((temp / "elsewhere").string()));
    EXPECT_FALSE(form.picturePage->Gallery->isVisible());
    const Bytes before = ReadFile(other / "Img6.c10");
    dialogs.files = {(temp / "pack.zip").string()};
    form.picturePage->Gallery->applyPackButton()->click();
    EXPECT_EQ(ReadFile(other / "Img6.c10"), before);
    EXPECT_EQ(dialogs.fileDialogTitles.size(), 0u);  // nothing asked: no folder is open
}

// The close look: the entry (10 x 10 red) square by square, the grid from
// 6x, the replacement beside it with its transparent pixels over the
// checkerboard, the pixel under the pointer named; Ctrl+0, Ctrl++ and
// Ctrl+- set the zoom.
TEST_F(GalleryTest, ThePreviewShowsThePixelsZoomedAndNamesTheOneUnderThePointer) {
    form.picturePage->ShowGallery();
    ui::PicturePreview* preview = form.picturePage->Gallery->preview();
    const auto press = [this](int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
        QApplication::sendEvent(form.picturePage->Gallery.get(), &event);
    };
    press(Qt::Key_0);
    EXPECT_EQ(preview->zoom(), 1);
    EXPECT_EQ(preview->size(), QSize(10, 10));
    for (int i = 0; i < 7; ++i) press(Qt::Key_Plus);
    EXPECT_EQ(preview->zoom(), 8);
    press(Qt::Key_Minus);
    press(Qt::Key_Plus);
    EXPECT_EQ(preview->size(), QSize(80, 80));

    const QImage shown = preview->grab().toImage();
    EXPECT_EQ(QColor(shown.pixel(3, 3)), QColor(248, 0, 0));    // pixel (0, 0), 8 x 8 on the screen
    EXPECT_NE(QColor(shown.pixel(8, 3)), QColor(248, 0, 0));    // the grid between (0, 0) and (1, 0)
    EXPECT_EQ(QColor(shown.pixel(13, 13)), QColor(248, 0, 0));  // inside pixel (1, 1)

    // A replacement of 2 x 1, its right pixel transparent, beside the entry
    // (as "<<<" would put it in: with no transparent colour chosen).
    form.picturePage->fsCheckBox1->setChecked(false);
    std::vector<bool> transparent = {false, true};
    pictures::Bitmap two(2, 1, pictures::MakeColor(0, 0, 255));
    pictures::WritePictureFile(temp / "two.png", two, transparent);
    form.picturePage->LoadReplacementFile((temp / "two.png").string());
    const int left = 80 + ui::PicturePreview::kGap;
    EXPECT_EQ(preview->size(), QSize(left + 16, 80));
    const QImage both = preview->grab().toImage();
    EXPECT_EQ(QColor(both.pixel(left + 3, 3)), QColor(0, 0, 255));
    EXPECT_EQ(QColor(both.pixel(left + 8 + 3, 3)), QColor(204, 204, 204));  // the checkerboard shows through

    EXPECT_EQ(preview->PixelText(QPoint(13, 5)), "Запись: x 1, y 0, цвет F800 (248, 0, 0)");
    EXPECT_EQ(preview->PixelText(QPoint(left + 9, 1)), "Замена: x 1, y 0, прозрачная");
    EXPECT_EQ(preview->PixelText(QPoint(82, 1)), "");  // the gap
    QMouseEvent move(QEvent::MouseMove, QPointF(left + 2, 2), QPointF(left + 2, 2), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(preview, &move);
    EXPECT_EQ(form.picturePage->Gallery->pixelLine()->text().toStdString(), "Замена: x 0, y 0, цвет 001F (0, 0, 255)");
}

// "Показать:": by the marks, or by a size present (with its count); the
// others are hidden, and a new mark shows its entry at once.
TEST_F(GalleryTest, TheFilterShowsTheEntriesOfOneKindOrSize) {
    form.picturePage->ShowGallery();
    ui::TGalleryWindow& gallery = *form.picturePage->Gallery;
    QStringList choices;
    for (int i = 0; i < gallery.filter()->count(); ++i) choices << gallery.filter()->itemText(i);
    EXPECT_TRUE(choices.contains("2×2 (2)")) << choices.join(", ").toStdString();
    EXPECT_TRUE(choices.contains("10×10 (1)")) << choices.join(", ").toStdString();

    const auto shown = [&gallery] {
        std::vector<int> rows;
        for (int row = 0; row < gallery.model()->rowCount(); ++row) {
            if (!gallery.view()->isRowHidden(row)) rows.push_back(row);
        }
        return rows;
    };
    gallery.filter()->setCurrentIndex(static_cast<int>(choices.indexOf("2×2 (2)")));
    EXPECT_EQ(shown(), (std::vector<int>{3, 4}));
    gallery.filter()->setCurrentIndex(1);  // replaced in this run: none yet
    EXPECT_EQ(shown(), std::vector<int>{});
    gallery.model()->MarkReplaced(6);
    EXPECT_EQ(shown(), std::vector<int>{6});
    gallery.filter()->setCurrentIndex(0);
    EXPECT_EQ(shown().size(), 7u);
}

// "Выгрузить все…" and "Загрузить папку…": the CLI's export and import,
// their lines in a box to read and copy; the import is one Ctrl+Z step.
TEST_F(GalleryTest, ExportAllAndImportAFolderReportAsTheCommandsDo) {
    form.picturePage->ShowGallery();
    ui::TGalleryWindow& gallery = *form.picturePage->Gallery;
    const Bytes original = ReadFile(workDir / "Img0.c10");
    dialogs.folders.push_back((temp / "out").string());
    gallery.exportButton()->click();
    EXPECT_TRUE(std::filesystem::exists(temp / "out" / "Img6.png"));
    EXPECT_EQ(gallery.report()->toPlainText().toStdString(),
              "Выгружено картинок: 5 (записей без картинки: 2); contact-sheet.png");
    EXPECT_FALSE(gallery.progress()->isVisible());

    pictures::WritePictureFile(temp / "out" / "Img0.png", pictures::Bitmap(10, 10, pictures::MakeColor(0, 0, 255)));
    dialogs.folders.push_back((temp / "out").string());
    gallery.importButton()->click();
    const std::string report = gallery.report()->toPlainText().toStdString();
    EXPECT_NE(report.find("Img0.png: заменена, Img0.c10"), std::string::npos) << report;
    EXPECT_NE(report.find("Img6.png: без изменений"), std::string::npos) << report;
    EXPECT_NE(report.find("contact-sheet.png: имя не вида Img<N>.<формат>"), std::string::npos) << report;
    EXPECT_NE(report.find("Заменено: 1, отказано: 0"), std::string::npos) << report;
    EXPECT_EQ(gallery.status()->text().toStdString(), "Заменено: 1, отказано: 0");
    EXPECT_TRUE(gallery.model()->IsMarkedReplaced(0));
    EXPECT_NE(ReadFile(workDir / "Img0.c10"), original);
    form.picturePage->UndoReplacement();
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), original);
    EXPECT_TRUE(dialogs.messages.empty());
}
