/*
 * Replaces, saves and undoes pictures in an open work directory through the page's own handlers,
 * and checks the files on disk with the codec. A picture travels from a file named in the scripted
 * dialogs into Image2; Replace then encodes it into the ImgN.c10 of the current entry, and Image1
 * shows the result. Answers, file names and filter numbers have to be queued in dialogs before the
 * handler that asks for them is called. The transparency switch starts ticked, so a test that
 * wants exact colours turns it off first.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <fstream>

#include "../test_colors.h"
#include "build/firmware_build.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/rgb565.h"
#include "pictures/picture_files.h"
#include "pictures/resampling.h"
#include "save_name_rows.h"
#include "ui/file_names.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;
using pictures::Bitmap;
using pictures::MakeColor;

namespace {

// The sample firmware unpacked and opened on page 2; entry 0 (10 x 10 red) shown.
class ReplacementTest : public UnpackedSampleTest {
protected:
    // The base class has to run first because it supplies workDir. The assertion stops a test
    // before its body if opening reported anything, so later message counts start from zero.
    void SetUp() override {
        UnpackedSampleTest::SetUp();
        Open(workDir);
        ASSERT_TRUE(dialogs.messages.empty());
    }

    // Loads a replacement through the open-picture dialog.
    void Load(const std::filesystem::path& file) {
        dialogs.files.push_back(file.string());
        form.Guarded([&] { form.picturePage->fsSpeedButton1Click(nullptr); });
    }
    // The default name is a BMP, which keeps pixels exactly, so what reaches the page equals the
    // bitmap passed in. The same name may be used again; the file is then overwritten.
    void LoadBitmap(const Bitmap& bitmap, const std::string& name = "replacement.bmp") {
        pictures::WritePictureFile(temp / name, bitmap);
        Load(temp / name);
    }
    void Replace() {
        form.Guarded([&] { form.picturePage->fsBitBtn3Click(nullptr); });
    }
    Bitmap Stored(int index) {
        return codec::DecodePicture(ReadFile(workDir / ("Img" + std::to_string(index) + ".c10")));
    }
};

}  // namespace

// Each row writes exactly one file, in the format its extension names, and
// the status line says where.
TEST_F(ReplacementTest, ASaveWritesExactlyTheFileTheUserNamed) {
    for (const SaveNameRow& row : kSaveNameRows) {
        // A new directory for each row, so the listing holds nothing but what this save wrote.
        TempDir out;
        dialogs.files.push_back((out / row.typed).string());
        dialogs.filterIndexes.push_back(row.filter);
        form.Guarded([&] { form.picturePage->fsSpeedButton2Click(nullptr); });
        EXPECT_EQ(FileNames(out.path()), std::vector<std::string>{row.written}) << row.filter << " " << row.typed;
        const std::string written = (out / row.written).string();
        const std::string extension = ui::LowerExtension(row.written);
        const Bytes bytes = ReadFile(out / row.written);
        if (extension == ".c10") {
            EXPECT_EQ(bytes, ReadFile(workDir / "Img0.c10"));
        } else if (extension == ".bmp" || extension == ".png") {
            // Two bytes are enough to tell the formats apart. BMP and PNG are lossless, so their
            // pixels are compared as well; JPEG is not, and its start marker FF D8 is the whole
            // check.
            const Bytes magic = extension == ".bmp" ? Bytes{'B', 'M'} : Bytes{0x89, 'P'};
            EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), magic);
            EXPECT_EQ(pictures::ReadPictureFile(out / row.written), form.picturePage->Image1->bitmap());
        } else {
            EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 2), (Bytes{0xFF, 0xD8}));
        }
        // The dialog's file name is updated to the one written, including an extension the user
        // did not type.
        EXPECT_EQ(form.picturePage->SavePictureDialog1.fileName, written);
        EXPECT_EQ(form.picturePage->PictureStatus->toolTip().toStdString(), "Картинка сохранена: " + written);
    }
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReplacementTest, AReplacementOfEqualSizeIsWrittenWithoutAQuestion) {
    Bitmap picture(10, 10, kBlue);
    picture.SetPixel(3, 3, kGreen);
    EXPECT_FALSE(form.picturePage->fsBitBtn3->isEnabled());
    LoadBitmap(picture);
    EXPECT_TRUE(form.picturePage->ReplacementLoaded);
    EXPECT_TRUE(form.picturePage->fsBitBtn3->isEnabled());
    // With the switch on, a colour could become transparent and the file would no longer equal a
    // plain EncodePicture.
    form.picturePage->fsCheckBox1->setChecked(false);
    Replace();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), codec::EncodePicture(picture));
    EXPECT_EQ(form.picturePage->fsListBox2->item(2)->text().toStdString(),
              "S: " + std::to_string(form.picturePage->EncodedPicture.size()) + " b.");
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(3, 3), Reduced(kGreen));
}

TEST_F(ReplacementTest, OtherSizesAreCutOrExtendedWithWhiteWhenTheUserAgrees) {
    form.picturePage->fsCheckBox1->setChecked(false);
    const Bytes before = ReadFile(workDir / "Img0.c10");
    LoadBitmap(Bitmap(6, 4, kBlue));
    // No leaves both the file and the loaded replacement untouched, so the next answer can be
    // tried without loading again.
    dialogs.answers = {ui::MessageAnswer::kNo};
    Replace();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Размеры картинок не совпадают. Выровнять размеры картинок?\n\nКартинка: 10 x 10, замена: 6 x 4.\n"
              "Замена 6 x 4 будет обрезана или дополнена белым справа и снизу до размера записи 10 x 10.\n"
              "«Масштабировать» уменьшит или увеличит её до размера записи.");
    EXPECT_EQ(dialogs.messages[0].caption, "Предупреждение");
    EXPECT_EQ(dialogs.messages[0].icon, ui::MessageIcon::kWarning);
    EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::kYesNoScale);
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), before);
    EXPECT_EQ(form.picturePage->Image2->bitmap().width(), 6u);

    dialogs.answers = {ui::MessageAnswer::kYes};
    Replace();
    // The 6 x 4 picture sits in the top left corner, with white filling columns 6 to 9 and rows 4
    // to 9. Both colours are reduced because storing keeps fewer bits.
    Bitmap expected(10, 10, Reduced(pictures::kWhite));
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 6; ++x) expected.SetPixel(x, y, Reduced(kBlue));
    }
    EXPECT_EQ(Stored(0), expected);
    EXPECT_EQ(form.picturePage->Image2->bitmap().width(), 10u);  // Image2 keeps the extended picture

    Bitmap large(20, 20, kRed);
    // Pixel (9, 9) is the last one kept by the cut, and (10, 10) lies just outside it.
    large.SetPixel(9, 9, kGreen);
    large.SetPixel(10, 10, kBlue);
    LoadBitmap(large);
    dialogs.answers = {ui::MessageAnswer::kYes};
    Replace();
    const Bitmap cropped = Stored(0);
    EXPECT_EQ(cropped.width(), 10u);
    EXPECT_EQ(cropped.Pixel(9, 9), Reduced(kGreen));

    // "Масштабировать": the 20 x 20 picture halved, as --scale does; Image2
    // shows what was put in.
    LoadBitmap(large);
    dialogs.answers = {ui::MessageAnswer::kScale};
    Replace();
    // Scaling happens in full colour and the reduction follows when the picture is stored. So the
    // file must match the reduced pixels and Image2 the unreduced ones.
    Bitmap halved = pictures::Resampled({large, {}}, 10, 10).bitmap;
    for (pictures::Color& color : halved.pixels()) color = Reduced(color);
    EXPECT_EQ(Stored(0), halved);
    EXPECT_EQ(form.picturePage->Image2->bitmap(), pictures::Resampled({large, {}}, 10, 10).bitmap);
}

TEST_F(ReplacementTest, TheStatusLineSaysWhatWasLoadedAndItsSize) {
    LoadBitmap(Bitmap(6, 4, kBlue), "small.bmp");
    EXPECT_EQ(form.picturePage->PictureStatus->toolTip().toStdString(),
              "Загружено: " + (temp / "small.bmp").string() + ", 6×4");
    LoadBitmap(Bitmap(200, 100, kBlue), "large.bmp");
    EXPECT_EQ(form.picturePage->PictureStatus->toolTip().toStdString(),
              "Загружено: " + (temp / "large.bmp").string() + ", 200×100 (обрезано до 128×128 в окне)");
}

TEST_F(ReplacementTest, APictureOfAnotherSizeThanItsTableEntryIsReplacedWithAWarning) {
    // Img0.c10 holds a 12 x 12 picture; the table says 10 x 10.
    WriteFile(workDir / "Img0.c10", codec::EncodePicture(Bitmap(12, 12, kRed)));
    // The page still shows the 10 x 10 picture it read at opening, so it is told to read the file
    // again.
    form.picturePage->ShowCurrentPicture();
    LoadBitmap(Bitmap(12, 12, kBlue));
    // The replacement matches the 12 x 12 picture in the file, so there is no size question. The
    // difference from the table brings a warning with OK alone, and the picture is still written
    // at 12 x 12.
    Replace();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "Размер картинки в Img0.c10 (12 x 12) не совпадает с размером записи 0 в ImgTbl.bin (10 x 10)");
    EXPECT_EQ(dialogs.messages[0].caption, "Предупреждение");
    EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::kOk);
    EXPECT_EQ(Stored(0), Bitmap(12, 12, Reduced(kBlue)));
}

TEST_F(ReplacementTest, TransparencyFollowsTheSwitchAndThePickedColour) {
    Bitmap picture(10, 10, kRed);
    // Two pixels to tell the rules apart: black is the colour taken by default, green the one
    // picked later.
    picture.SetPixel(0, 0, pictures::kBlack);
    picture.SetPixel(1, 0, kGreen);
    LoadBitmap(picture);

    // Ticked, nothing picked: black is transparent.
    Replace();
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(0, 0), Reduced(form.picturePage->DisplayColor));
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(1, 0), Reduced(kGreen));

    // Picking green on the replacement makes green transparent.
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 1, 0);
    EXPECT_EQ(form.picturePage->TransparentColor, kGreen);
    Replace();
    // A transparent pixel is stored as a marker value that decodes to (0, 0, 8), whatever colour
    // it had before.
    EXPECT_EQ(Stored(0).Pixel(1, 0), MakeColor(0, 0, 8));

    // A press beyond the picture's edge: no colour, nothing transparent.
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 50, 50);
    EXPECT_EQ(form.picturePage->TransparentColor, pictures::kNoColor);
    Replace();
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), codec::EncodePicture(picture));

    // Switch off: no colour becomes transparent, and picking does nothing.
    form.picturePage->TransparentColor = pictures::kBlack;
    form.picturePage->fsCheckBox1->click();
    EXPECT_TRUE(form.picturePage->fsLabel9->isHidden());
    EXPECT_TRUE(form.picturePage->Image3->isHidden());
    EXPECT_EQ(form.picturePage->Image2->cursor().shape(), Qt::ArrowCursor);
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 1, 0);
    EXPECT_EQ(form.picturePage->TransparentColor, pictures::kBlack);
    Replace();
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), codec::EncodePicture(picture));
    form.picturePage->fsCheckBox1->click();
    EXPECT_FALSE(form.picturePage->Image4->isHidden());
    EXPECT_EQ(form.picturePage->Image2->cursor().shape(), Qt::CrossCursor);
}

TEST_F(ReplacementTest, TheSwitchRedrawsTheShownPictureWithItsMarkerColour) {
    LoadBitmap(Bitmap(10, 10, pictures::kBlack));
    Replace();  // all black, all transparent
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(5, 5), Reduced(form.picturePage->DisplayColor));
    // With the switch off, the transparent pixels appear in the marker's own colour in place of
    // DisplayColor.
    form.picturePage->fsCheckBox1->click();
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(5, 5), MakeColor(0, 0, 8));
}

TEST_F(ReplacementTest, WhichFilesLoad) {
    pictures::WritePictureFile(temp / "PIC.JPG", Bitmap(10, 10, kBlue));
    Load(temp / "PIC.JPG");
    EXPECT_TRUE(form.picturePage->ReplacementLoaded);
    EXPECT_EQ(form.picturePage->Image2->bitmap().width(), 10u);

    // Every file the page cannot read says so and leaves the replacement as it was.
    WriteFile(temp / "picture.gif", Bytes(10, 0));
    WriteFile(temp / "broken.bmp", Bytes(10, 0));
    WriteFile(temp / "broken.png", Bytes(10, 0));
    for (const char* name : {"picture.gif", "broken.bmp", "broken.png"}) {
        dialogs.messages.clear();
        Load(temp / name);
        ASSERT_EQ(dialogs.messages.size(), 1u) << name;
        EXPECT_NE(dialogs.messages[0].text.find(name), std::string::npos) << dialogs.messages[0].text;
        EXPECT_EQ(form.picturePage->Image2->bitmap().width(), 10u);
    }
}

TEST_F(ReplacementTest, APngsTransparentPixelsStayTransparentWhileTheSwitchIsOffAndSaveBack) {
    std::vector<bool> transparent(100, false);
    // Flags run row by row, so index 22 in a 10-wide picture is column 2 of row 2.
    transparent[22] = true;
    pictures::WritePictureFile(temp / "alpha.png", Bitmap(10, 10, kBlue), transparent);
    form.picturePage->fsCheckBox1->click();  // off: no colour is picked, the PNG's alpha decides
    Load(temp / "alpha.png");
    Replace();
    const auto stored = codec::DecodePictureWithTransparency(ReadFile(workDir / "Img0.c10"));
    EXPECT_EQ(stored.transparent, transparent);

    // Saved as PNG with the switch off: the marker pixels come out transparent.
    dialogs.files.push_back((temp / "saved").string());
    // Filter 4 stands for PNG: the typed name saved becomes saved.png.
    dialogs.filterIndexes.push_back(4);
    form.picturePage->fsSpeedButton2Click(nullptr);
    std::vector<bool> saved;
    pictures::ReadPictureFile(temp / "saved.png", &saved);
    EXPECT_EQ(saved, transparent);
}

// A dark JPEG whose pixels reduce to the marker's value: with the switch
// off and no colour picked, every pixel stays opaque.
TEST_F(ReplacementTest, ADarkJpegStaysOpaqueWhileTheSwitchIsOff) {
    // Blue 10 loses its low three bits: 10 / 8 is 1, and 1 x 8 is 8, the same (0, 0, 8) a
    // transparent pixel decodes to. The flags have to tell the two apart, not the colour.
    pictures::WritePictureFile(temp / "dark.jpg", Bitmap(10, 10, MakeColor(0, 0, 10)));
    form.picturePage->fsCheckBox1->click();
    Load(temp / "dark.jpg");
    Replace();
    const auto stored = codec::DecodePictureWithTransparency(ReadFile(workDir / "Img0.c10"));
    EXPECT_EQ(stored.transparent, std::vector<bool>(100, false));
    EXPECT_EQ(stored.bitmap.Pixel(5, 5), MakeColor(0, 0, 8));
}

TEST_F(ReplacementTest, AC10ExportLoadsBackAndStaysTransparent) {
    Bitmap picture(10, 10, kRed);
    picture.SetPixel(2, 2, kGreen);
    LoadBitmap(picture);
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 2, 2);
    Replace();

    dialogs.files.push_back((temp / "export").string());
    // Filter 3 gives the typed name the .c10 extension. Loading that file brings the transparent
    // pixel back in DisplayColor, so picking it again is what keeps it transparent in the second
    // replacement.
    dialogs.filterIndexes.push_back(3);
    form.picturePage->fsSpeedButton2Click(nullptr);
    Load(temp / "export.c10");
    EXPECT_EQ(form.picturePage->Image2->bitmap().Pixel(2, 2), Reduced(form.picturePage->DisplayColor));

    form.picturePage->ScrollBar1->setValue(3);  // 2 x 2 entry; bring it back to 10 x 10 by replacing entry 0 again
    form.picturePage->ScrollBar1->setValue(0);
    form.picturePage->Image2MouseDown(nullptr, Qt::LeftButton, 2, 2);  // the shown display colour
    Replace();
    EXPECT_EQ(Stored(0).Pixel(2, 2), MakeColor(0, 0, 8));
    EXPECT_EQ(Stored(0).Pixel(3, 3), Reduced(kRed));
}

TEST_F(ReplacementTest, ChoosingColoursInTheDialog) {
    LoadBitmap(Bitmap(10, 10, pictures::kBlack));
    Replace();
    // Handed out in this order: blue for the display colour, a cancelled dialog that must change
    // nothing, and green for the transparent colour.
    dialogs.colors = {kBlue, std::nullopt, kGreen};
    form.picturePage->Image4Click(nullptr);
    EXPECT_EQ(dialogs.colorsOffered.back(), MakeColor(236, 0, 140));
    EXPECT_EQ(form.picturePage->DisplayColor, kBlue);
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(0, 0), Reduced(kBlue));  // redrawn
    form.picturePage->Image4Click(nullptr);                                     // cancelled
    EXPECT_EQ(form.picturePage->DisplayColor, kBlue);
    form.picturePage->Image3Click(nullptr);
    EXPECT_EQ(dialogs.colorsOffered.back(), pictures::kBlack);
    EXPECT_EQ(form.picturePage->TransparentColor, kGreen);
}

TEST_F(ReplacementTest, AFailedWriteKeepsTheOldPicture) {
    const Bytes before = ReadFile(workDir / "Img0.c10");
    LoadBitmap(Bitmap(10, 10, kBlue));
    // Read-only, and immutable where permissions do not bind (as root).
    std::filesystem::permissions(workDir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // This needs rights and a file system that supports the flag, so its result is ignored; the
    // probe file below finds out whether the directory is really closed.
    [[maybe_unused]] const int ignored = std::system(("chattr +i '" + workDir.string() + "' 2>/dev/null").c_str());
    if (std::ofstream(workDir / "probe")) {
        std::filesystem::remove(workDir / "probe");
        std::filesystem::permissions(workDir, std::filesystem::perms::owner_all);
        GTEST_SKIP() << "the work directory cannot be made unwritable here";
    }
    Replace();
    // The flag goes first, since an immutable directory refuses a change of permissions. Both are
    // undone before the assertions, which could return early and leave a directory that cannot be
    // deleted.
    [[maybe_unused]] const int restored = std::system(("chattr -i '" + workDir.string() + "' 2>/dev/null").c_str());
    std::filesystem::permissions(workDir, std::filesystem::perms::owner_all);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The new picture is staged in the work directory, which cannot be written.
    EXPECT_EQ(dialogs.messages[0].text,
              "File access denied: " + workDir.string() +
                  ".\nНет доступа: файл или каталог защищён от записи, занят другой программой или недоступен вам.");
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), before);
}

TEST_F(ReplacementTest, EndToEndTwoPicturesReplacedThenBuiltAndUnpackedAgain) {
    WriteFile(temp / "around.bin", FirmwareAroundTable());
    // Pointing the fixture's workDir at the new folder makes the file checks below use it.
    workDir = temp / "around";
    ASSERT_EQ(Unpack(temp / "around.bin", workDir, kAroundTableOffset).error, "");
    Open(workDir);
    // Pictures behind the tables, so no item in front of them moves (a raw
    // item's length is the distance to the next item, wherever that lands).
    form.picturePage->fsCheckBox1->setChecked(false);
    LoadBitmap(Bitmap(2, 2, kBlue));
    // The replacement loaded for entry 0 stays loaded while the entry changes, so it can be put
    // into entry 3.
    form.picturePage->ScrollBar1->setValue(3);
    Replace();
    Bitmap larger(4, 4, kGreen);  // entry 6: more colours, a longer picture
    // Sixteen different reds from 0 to 240 in steps of 16. They stay different when the low three
    // bits are dropped, so the encoded picture grows.
    for (std::uint32_t i = 0; i < 16; ++i) larger.pixels()[i] = MakeColor(static_cast<std::uint8_t>(i * 16), 0, 0);
    LoadBitmap(larger, "larger.bmp");
    form.picturePage->ScrollBar1->setValue(6);
    Replace();
    EXPECT_GT(ReadFile(workDir / "Img6.c10").size(), 10u);
    ASSERT_TRUE(dialogs.messages.empty());

    ASSERT_EQ(build::BuildFirmware(workDir, temp / "new.bin").outcome, build::BuildOutcome::kBuilt);
    ASSERT_EQ(Unpack(temp / "new.bin", temp / "again", kAroundTableOffset).error, "");
    for (const std::string& name : FileNames(workDir)) {
        // These two describe the layout and sizes, which the longer entry 6 changes, so they are
        // not expected to match.
        if (name == "ImgTbl.bin" || name == "Header.bin") continue;
        EXPECT_EQ(ReadFile(temp / "again" / name), ReadFile(workDir / name)) << name;
    }
    EXPECT_EQ(codec::DecodePicture(ReadFile(temp / "again" / "Img6.c10")).Pixel(3, 3), Reduced(MakeColor(240, 0, 0)));
    EXPECT_EQ(codec::DecodePicture(ReadFile(temp / "again" / "Img3.c10")).Pixel(1, 1), Reduced(kBlue));
}

TEST_F(ReplacementTest, KeysStepThroughEntriesOutsideTextFieldsAndCtrlZUndoesReplacements) {
    // Sends the key straight to the widget and returns when it has been handled, so neither focus
    // nor a visible window is needed.
    auto press = [&](QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target, &event);
    };
    press(form.picturePage->fsCheckBox1, Qt::Key_Right);
    EXPECT_EQ(form.picturePage->CurrentIndex, 1);
    press(form.picturePage->fsBitBtn2, Qt::Key_PageDown);  // 7 entries: no further than the last
    EXPECT_EQ(form.picturePage->CurrentIndex, 6);
    press(form.picturePage->ScrollBar1, Qt::Key_Home);
    EXPECT_EQ(form.picturePage->CurrentIndex, 0);
    press(form.picturePage->fsEdit3, Qt::Key_End);  // a text field keeps its keys
    EXPECT_EQ(form.picturePage->CurrentIndex, 0);
    press(form.picturePage->fsCheckBox1, Qt::Key_End);
    EXPECT_EQ(form.picturePage->CurrentIndex, 6);
    press(form.picturePage->fsCheckBox1, Qt::Key_Home);

    // Two replacements of entry 0, then two undos, the second from another entry.
    form.picturePage->fsCheckBox1->setChecked(false);
    const Bytes original = ReadFile(workDir / "Img0.c10");
    LoadBitmap(Bitmap(10, 10, kGreen));
    Replace();
    const Bytes green = ReadFile(workDir / "Img0.c10");
    LoadBitmap(Bitmap(10, 10, kBlue));
    Replace();
    // Undo goes back one replacement at a time: the blue one is taken off first, which leaves the
    // green file.
    press(form.picturePage->fsCheckBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), green);
    EXPECT_EQ(form.picturePage->Image1->bitmap().Pixel(0, 0), Reduced(kGreen));
    // Moves away so that the undo has to find its own entry: it restores Img0.c10, not Img3.c10,
    // and brings entry 0 back into view.
    form.picturePage->ScrollBar1->setValue(3);
    press(form.picturePage->fsCheckBox1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), original);
    EXPECT_EQ(form.picturePage->CurrentIndex, 0);                          // shown again at once
    press(form.picturePage->fsCheckBox1, Qt::Key_Z, Qt::ControlModifier);  // nothing left to undo
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), original);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ReplacementTest, AClickOnAPictureTakesTheFocusOffTheTabBar) {
    form.show();
    form.PageControl1->setCurrentWidget(form.TabSheet2);
    // The tab bar starts with the focus, where the Right key would switch to the next page.
    form.PageControl1->tabBar()->setFocus();
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(form.picturePage->Image1, &click);
    EXPECT_EQ(form.focusWidget(), form.picturePage->Image1);
    QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    // Sent to whichever widget has the focus, so the key follows the click as it would for a user.
    QApplication::sendEvent(form.focusWidget(), &right);
    EXPECT_EQ(form.picturePage->CurrentIndex, 1);  // the entry moved, not the page
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
}
