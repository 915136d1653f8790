/*
 * Drives the picture page of the main form against an unpacked sample directory and checks what
 * the user would see. A test usually changes files in workDir first, then calls Open, which
 * reports problems through the scripted dialogs and otherwise fills the page's public fields and
 * controls. Expectations compare those fields, the two list boxes and dialogs.messages. Messages
 * accumulate over a test, so a later failure is read with back() or after clear().
 */
#include <gtest/gtest.h>

#include "../test_colors.h"
#include "codec/rgb565.h"
#include "container/byte_order.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

class PicturePageTest : public UnpackedSampleTest {
protected:
    std::vector<std::string> Lines(QListWidget* list) const {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().toStdString());
        return lines;
    }

    // Calls the key handler itself with a carriage return, as Enter would. The text is set first
    // because the handler reads the field; no focus or real key event is needed.
    void TypeIndex(const char* text) {
        form.picturePage->fsEdit3->setText(text);
        form.Guarded([&] { form.picturePage->fsEdit3KeyPress(form.picturePage->fsEdit3, '\r'); });
    }

    // The copy takes the files directly inside workDir, without subdirectories, and throws if a
    // file is already there, so a test needs a new name for each copy.
    std::filesystem::path CopyOfWorkDir(const std::string& name) {
        std::filesystem::copy(workDir, temp / name);
        return temp / name;
    }
};

}  // namespace

TEST_F(PicturePageTest, OpeningListsTheFourFactsAndShowsEntryZero) {
    // A colour other than the expected kPink, so that the check near the end passes only if
    // opening sets it.
    form.picturePage->DisplayColor = pictures::kBlack;
    Open(platform::PathToUtf8(workDir / ""));  // with a separator at its end
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(Lines(form.picturePage->fsListBox1),
              (std::vector<std::string>{"Адрес таблицы картинок-400h", "Адрес загрузки bin'а-2000000h",
                                        "Количество картинок-7", "Размер bin'а-1406"}));
    EXPECT_EQ(form.picturePage->PictureCount, 7);
    EXPECT_EQ(form.picturePage->ScrollBar1->minimum(), 0);
    EXPECT_EQ(form.picturePage->ScrollBar1->maximum(), 6);
    EXPECT_EQ(form.picturePage->ScrollBar1->singleStep(), 1);
    EXPECT_EQ(form.picturePage->ScrollBar1->pageStep(), 0);  // a thumb of fixed size
    // QAbstractSlider moves by pageStep on this action, which is 0 here, so the bar has to supply
    // the jump itself: 0 + 10 is held at the maximum 6, and 6 - 10 on the way back at the minimum
    // 0.
    form.picturePage->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(form.picturePage->ScrollBar1->value(), 6);  // 10 beside the thumb, up to the last entry
    form.picturePage->ScrollBar1->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(form.picturePage->ScrollBar1->value(), 0);
    EXPECT_EQ(Lines(form.picturePage->fsListBox2), (std::vector<std::string>{"X: 10 px.", "Y: 10 px.", "S: 12 b."}));
    // 248 is the brightest red that five bits can hold, 31, shifted back up by three.
    EXPECT_EQ(form.picturePage->Image1->bitmap(), pictures::Bitmap(10, 10, pictures::MakeColor(248, 0, 0)));
    EXPECT_TRUE(form.picturePage->CurrentIsC10);
    EXPECT_TRUE(form.picturePage->fsSpeedButton2->isEnabled());
    EXPECT_FALSE(form.picturePage->fsBitBtn3->isEnabled());  // no replacement loaded
    for (QWidget* control : std::initializer_list<QWidget*>{form.picturePage->fsEdit3, form.picturePage->ScrollBar1,
                                                            form.picturePage->fsCheckBox1}) {
        EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
    }
    EXPECT_EQ(form.picturePage->DisplayColor, kPink);  // reset on every open

    const std::string withoutSeparator = form.picturePage->WorkDir;
    Open(workDir);
    EXPECT_EQ(form.picturePage->WorkDir, withoutSeparator);
}

TEST_F(PicturePageTest, AMissingFileIsRefusedAndAnEmptyFieldDoesNothing) {
    form.Guarded([&] { form.picturePage->fsBitBtn2Click(form.picturePage->fsBitBtn2); });
    EXPECT_TRUE(dialogs.messages.empty());
    std::filesystem::remove(workDir / "ScndTbl.bin");
    Open(workDir);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              workDir.string() + ": нет файлов ScndTbl.bin\nКаталог не содержит необходимых файлов!");
    EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
    EXPECT_TRUE(form.picturePage->WorkDir.empty());
    EXPECT_EQ(form.picturePage->fsListBox1->count(), 0);
}

TEST_F(PicturePageTest, InfoLinesInHexAndDecimal) {
    // Two little-endian words: 5, 0, 0, 0 is 5, shown padded to two digits as 05h, and 12 EF CD AB
    // is ABCDEF12h.
    WriteFile(workDir / "Firmware.info", {5, 0, 0, 0, 0x12, 0xEF, 0xCD, 0xAB});
    Bytes header = ReadFile(workDir / "Header.bin");
    // The size line is read from offset 64 of the header. All bits set must print as 4294967295,
    // which a signed reading would turn into -1.
    container::WriteU32(&header[64], 0xFFFFFFFF);
    WriteFile(workDir / "Header.bin", header);
    Open(workDir);
    EXPECT_EQ(Lines(form.picturePage->fsListBox1),
              (std::vector<std::string>{"Адрес таблицы картинок-05h", "Адрес загрузки bin'а-ABCDEF12h",
                                        "Количество картинок-7", "Размер bin'а-4294967295"}));
}

TEST_F(PicturePageTest, ATableOfWholeRecordsGivesTheCountAndAPartialRecordIsRefused) {
    const Bytes table = ReadFile(workDir / "ImgTbl.bin");
    Bytes resized = table;
    // 800 bytes at 8 per record are 100 entries, indexes 0 to 99. The count comes from the table's
    // length, even though the added records are all zero.
    resized.resize(800, 0);
    WriteFile(workDir / "ImgTbl.bin", resized);
    Open(workDir);
    EXPECT_EQ(form.picturePage->PictureCount, 100);
    EXPECT_EQ(form.picturePage->ScrollBar1->maximum(), 99);

    // A table that ends inside a record is damaged, as the build and the
    // command line find it: the open says so, and the page stays as it was.
    for (std::size_t bytes : {12u, 20u}) {
        resized = table;
        resized.resize(bytes, 0);
        WriteFile(workDir / "ImgTbl.bin", resized);
        dialogs.messages.clear();
        Open(workDir);
        ASSERT_EQ(dialogs.messages.size(), 1u) << bytes;
        EXPECT_EQ(dialogs.messages[0].text,
                  "Файл ImgTbl.bin имеет длину " + std::to_string(bytes) + " байт, не кратную 8: каталог повреждён.");
        // The 100 comes from the successful open above, which both failures leave in place.
        EXPECT_EQ(form.picturePage->PictureCount, 100) << bytes;
    }
}

TEST_F(PicturePageTest, AFailedOpenKeepsThePreviousDirectory) {
    Open(workDir);
    // Not entry 0, so that a page which reset itself on a failed open would be noticed at the end.
    form.picturePage->ScrollBar1->setValue(6);
    const std::string previous = form.picturePage->WorkDir;

    const auto shortHeader = CopyOfWorkDir("short-header");
    // The size field at offset 64 needs 68 bytes, so 50 end before it.
    WriteFile(shortHeader / "Header.bin", Bytes(50, 0));
    Open(shortHeader);
    EXPECT_EQ(Lines(form.picturePage->fsListBox1)[2], "Количество картинок-7");  // the open folder's facts
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Read beyond end of file: " + (shortHeader / "Header.bin").string() +
                                            ".\nФайл короче, чем нужно: он обрезан, повреждён или это не тот файл.");
    EXPECT_EQ(form.picturePage->fsComboEdit3->text().toStdString(), workDir.string());  // the folder that stays open

    const auto emptyTable = CopyOfWorkDir("empty-table");
    // Zero bytes divide evenly by 8, so the length rule does not catch this table and it has a
    // message of its own.
    WriteFile(emptyTable / "ImgTbl.bin", Bytes());
    Open(emptyTable);
    EXPECT_EQ(form.picturePage->fsListBox1->count(), 4);
    EXPECT_EQ(dialogs.messages.back().text, "Таблица картинок пуста.");

    const auto hugeTable = CopyOfWorkDir("huge-table");
    // 65536 records of 8 bytes make 524288, one record over the limit of 524280, which is 65535
    // records.
    WriteFile(hugeTable / "ImgTbl.bin", Bytes(65536 * 8, 1));
    Open(hugeTable);
    EXPECT_EQ(dialogs.messages.back().text,
              (hugeTable / "ImgTbl.bin").string() + ": слишком большой файл, 524288 байт (допустимо не больше 524280)");

    EXPECT_EQ(form.picturePage->WorkDir, previous);
    EXPECT_EQ(form.picturePage->PictureCount, 7);
    EXPECT_EQ(form.picturePage->CurrentIndex, 6);
    EXPECT_EQ(form.picturePage->ScrollBar1->value(), 6);
}

TEST_F(PicturePageTest, NavigationByScrollBarAndTypedIndex) {
    Open(workDir);
    form.picturePage->ScrollBar1->setValue(1);  // a raw item
    EXPECT_EQ(Lines(form.picturePage->fsListBox2), (std::vector<std::string>{"X: 16 px.", "Y: 16 px."}));
    EXPECT_FALSE(form.picturePage->CurrentIsC10);
    EXPECT_FALSE(form.picturePage->fsSpeedButton2->isEnabled());
    EXPECT_EQ(form.picturePage->Image1->bitmap().width(), 128u);
    EXPECT_EQ(form.picturePage->fsEdit3->text(), "1");

    for (const char* text : {"6", " 6", "$6", "0x6"}) {
        // Moves away first, so that reaching entry 6 is the work of the typed text and not left
        // over from the previous round.
        form.picturePage->ScrollBar1->setValue(2);
        TypeIndex(text);
        EXPECT_EQ(form.picturePage->CurrentIndex, 6) << text;
        EXPECT_EQ(form.picturePage->fsEdit3->text(), "6") << text;
    }
    EXPECT_EQ(Lines(form.picturePage->fsListBox2), (std::vector<std::string>{"X: 4 px.", "Y: 4 px.", "S: 10 b."}));
    // 7 is one past the last index. After a refusal the page stays on entry 6 and the field goes
    // back to showing it.
    for (const char* text : {"7", "-1", "abc", "", "6 "}) {
        TypeIndex(text);
        EXPECT_EQ(form.picturePage->CurrentIndex, 6) << text;
        EXPECT_EQ(form.picturePage->fsEdit3->text(), "6") << text;
    }
    EXPECT_TRUE(dialogs.messages.empty());
    TypeIndex("99999");  // past the last entry: the status line names both
    EXPECT_EQ(form.picturePage->PictureStatus->toolTip().toStdString(), "Нет записи 99999: последняя — 6.");
    EXPECT_EQ(form.picturePage->CurrentIndex, 6);

    // Another open shows entry 0 again.
    Open(workDir);
    EXPECT_EQ(form.picturePage->CurrentIndex, 0);
    EXPECT_EQ(form.picturePage->ScrollBar1->value(), 0);
    EXPECT_EQ(form.picturePage->fsEdit3->text(), "0");
}

TEST_F(PicturePageTest, APictureRewrittenOnDiskShowsAtOnce) {
    Open(workDir);
    form.picturePage->ScrollBar1->setValue(3);
    WriteFile(workDir / "Img3.c10", WithTrailer(SolidC10(2, 2, 0x001F), 2, 2));
    // Setting the bar to 3 again would change nothing and send no signal, so the test leaves the
    // entry and returns to make the page read the file.
    form.picturePage->ScrollBar1->setValue(4);
    form.picturePage->ScrollBar1->setValue(3);
    EXPECT_EQ(form.picturePage->Image1->bitmap(), pictures::Bitmap(2, 2, codec::Rgb565ToColor(0x001F)));
}

TEST_F(PicturePageTest, Page3BuildsWhatPage2OpenedUnlessTheUserNamedAnotherFolder) {
    Open(workDir);  // an empty field follows
    EXPECT_EQ(form.buildPage->fsComboEdit5->text().toStdString(), workDir.string());
    const auto second = CopyOfWorkDir("second");
    Open(second);  // it still held the folder page 2 had open: it follows again
    EXPECT_EQ(form.buildPage->fsComboEdit5->text().toStdString(), second.string());
    form.buildPage->fsComboEdit5->setText("/elsewhere");
    Open(workDir);  // a folder the user named stays
    EXPECT_EQ(form.buildPage->fsComboEdit5->text().toStdString(), "/elsewhere");
}

// Page 2 acts only on the folder its field names: a firmware chosen on
// page 1 (or a typed path) closes the open folder, and "<<<", the save and
// Ctrl+Z then write nothing anywhere.
TEST_F(PicturePageTest, AChangedFieldClosesTheOpenFolderAndNothingWritesIntoIt) {
    Open(workDir);
    pictures::WritePictureFile(temp / "blue.bmp", pictures::Bitmap(10, 10, kBlue));
    dialogs.files.push_back((temp / "blue.bmp").string());
    form.picturePage->fsSpeedButton1Click(nullptr);
    form.picturePage->fsBitBtn3Click(nullptr);  // one replacement to undo
    // Taken after the replacement, so that a difference later comes from the calls made on the
    // closed page.
    const auto before = Everything(workDir);

    // Choosing temp/second.bin on page 1 puts temp/second, the name without its extension, into
    // page 2's field, and that change is what closes workDir.
    dialogs.files.push_back((temp / "second.bin").string());
    form.unpackPage->fsComboEdit1ButtonClick(nullptr);
    EXPECT_EQ(form.picturePage->fsComboEdit3->text().toStdString(), (temp / "second").string());
    EXPECT_TRUE(form.picturePage->WorkDir.empty());
    EXPECT_EQ(form.picturePage->fsListBox1->count(), 0);
    EXPECT_FALSE(form.picturePage->fsBitBtn3->isEnabled());
    EXPECT_FALSE(form.picturePage->fsSpeedButton2->isEnabled());
    EXPECT_FALSE(form.picturePage->ScrollBar1->isEnabled());
    form.Guarded([&] { form.picturePage->fsBitBtn3Click(nullptr); });
    // A file name is queued so that a save which got as far as its dialog would have somewhere to
    // write, and the check for saved.png would see it.
    dialogs.files.push_back((temp / "saved.png").string());
    form.Guarded([&] { form.picturePage->fsSpeedButton2Click(nullptr); });
    form.Guarded([&] { form.picturePage->UndoReplacement(); });
    EXPECT_EQ(Everything(workDir), before);
    EXPECT_FALSE(std::filesystem::exists(temp / "saved.png"));
    EXPECT_TRUE(dialogs.messages.empty());

    // Typed back to the folder and opened, it works again.
    Open(workDir);
    EXPECT_EQ(form.picturePage->PictureCount, 7);
    // The replacement loaded before the folder closed is still held, so it can be used at once
    // after reopening.
    EXPECT_TRUE(form.picturePage->fsBitBtn3->isEnabled());
}
