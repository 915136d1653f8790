/*
 * Drives the unpack page of a real main window by setting its fields and calling its click
 * handlers, with ScriptedDialogs in place of the message boxes and file dialogs. A started job
 * ends in the background, and the page learns of it through the event loop, so tests wait on
 * UnpackRunning before looking at results. They then compare the recorded messages, the status
 * line and the files on disk. Checks made straight after a click, before events are processed, see
 * the state the click itself left.
 */
#include <gtest/gtest.h>

#include "../firmware_builder.h"
#include "../temp_dir.h"
#include "scripted_dialogs.h"
#include "ui/error_box.h"
#include "ui/main_form.h"
#include "ui_helpers.h"

using namespace testing_support;

namespace {

// Gives each test its own temporary folder, dialog script and window. Members are destroyed in
// reverse order, so the window goes first, then the dialogs it points to, then the folder.
class UnpackPageTest : public ::testing::Test {
protected:
    TempDir temp;
    ScriptedDialogs dialogs;
    TMainForm form{&dialogs};

    // A Qt child widget counts as visible only when its parents are shown, so without this every
    // isVisible() check for true would fail.
    void SetUp() override { form.show(); }

    void Fields(const std::filesystem::path& firmware, const std::filesystem::path& dir) {
        form.unpackPage->fsComboEdit1->setText(QString::fromStdString(firmware.string()));
        form.unpackPage->fsComboEdit2->setText(QString::fromStdString(dir.string()));
    }

    // Presses the button and waits for the job's completion to reach the page.
    void RunToEnd() {
        // If the click is refused or fails at once, UnpackRunning is already false and the wait
        // ends immediately. A failed ASSERT here leaves this helper only, not the test that called
        // it.
        form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
        ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; }));
    }

    // What page 1's status line shows; empty while it is hidden.
    std::string Status() const {
        return form.unpackPage->fsLabel4->isVisible() ? form.unpackPage->fsLabel4->text().toStdString() : "";
    }

    std::vector<std::string> MessageTexts() const {
        std::vector<std::string> texts;
        for (const auto& message : dialogs.messages) texts.push_back(message.text);
        return texts;
    }
};

}  // namespace

TEST_F(UnpackPageTest, ChoosingAFirmwareFileFillsTheFieldsOfAllPages) {
    // Three openings of the file dialog are scripted: two choices and then a cancel.
    dialogs.files = {std::string("/fw/second.bin"), std::string("/fw/a.b.bin"), std::nullopt};
    form.buildPage->fsComboEdit5->setText("/keep");
    form.unpackPage->fsComboEdit1ButtonClick(nullptr);
    EXPECT_EQ(form.unpackPage->fsComboEdit1->text(), "/fw/second.bin");
    EXPECT_EQ(form.unpackPage->fsComboEdit2->text(), "/fw/second");
    EXPECT_EQ(form.picturePage->fsComboEdit3->text(), "/fw/second");
    EXPECT_EQ(form.buildPage->fsComboEdit4->text(), "/fw/second.bin");
    // Choosing a firmware file leaves this folder field alone, unlike choosing a folder, which
    // fills it too.
    EXPECT_EQ(form.buildPage->fsComboEdit5->text(), "/keep");
    EXPECT_EQ(dialogs.fileDialogTitles.back(), "Выберите файл прошивки");

    form.unpackPage->fsComboEdit1ButtonClick(nullptr);
    // Only the last extension is dropped to form the folder: "/fw/a.b.bin" gives "/fw/a.b", not
    // "/fw/a".
    EXPECT_EQ(form.unpackPage->fsComboEdit2->text(), "/fw/a.b");

    form.unpackPage->fsComboEdit1ButtonClick(nullptr);  // cancelled: nothing changes
    EXPECT_EQ(form.unpackPage->fsComboEdit1->text(), "/fw/a.b.bin");
    EXPECT_EQ(form.unpackPage->OpenDialog1.fileName, "/fw/a.b.bin");  // the dialog keeps its last choice
}

TEST_F(UnpackPageTest, ChoosingAFolderFillsTheThreeDirectoryFields) {
    dialogs.folders = {std::string("/data/dir"), std::nullopt};
    form.unpackPage->fsComboEdit2ButtonClick(nullptr);
    EXPECT_EQ(form.unpackPage->fsComboEdit2->text(), "/data/dir");
    EXPECT_EQ(form.picturePage->fsComboEdit3->text(), "/data/dir");
    EXPECT_EQ(form.buildPage->fsComboEdit5->text(), "/data/dir");
    EXPECT_EQ(dialogs.folderTexts.back(), "Выберите каталог");
    // The second queued answer is nullopt, a cancel, and the field has to keep the earlier choice.
    form.unpackPage->fsComboEdit2ButtonClick(nullptr);
    EXPECT_EQ(form.unpackPage->fsComboEdit2->text(), "/data/dir");
}

TEST_F(UnpackPageTest, TheRadioButtonsEnableTheOffsetField) {
    // The second button is automatic search, which needs no offset; the first is the manual
    // offset. Clicking them in this order checks the field in both states.
    form.unpackPage->fsRadioButton2->click();
    EXPECT_FALSE(form.unpackPage->fsEdit1->isEnabled());
    form.unpackPage->fsRadioButton1->click();
    EXPECT_TRUE(form.unpackPage->fsEdit1->isEnabled());
}

TEST_F(UnpackPageTest, EmptyFieldsAreRefused) {
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    // With a file name set, the second click gets as far as the folder check. The file need not
    // exist, because the empty folder field is reported before any job starts.
    form.unpackPage->fsComboEdit1->setText("x.bin");
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Не выбран файл BIN!", "Не выбран каталог распаковки!"}));
    EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
    EXPECT_FALSE(form.unpackPage->UnpackRunning);
    EXPECT_FALSE(form.unpackPage->fsLabel4->isVisible());
}

TEST_F(UnpackPageTest, HexFieldsAreConvertedAsTyped) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    Fields(temp / "fw.bin", temp / "work");
    struct Case {
        const char* offset;
        std::string error;  // empty: the job runs and succeeds
    };
    // The page puts "$" before the typed text and converts the whole, so a typed "$400" is
    // reported as "$$400". The value matters and not the length: "00000000400" has eleven digits
    // but is 400h, while "123456789" needs more than 32 bits and is refused. A trailing space is
    // not trimmed, and an empty field leaves a bare "$".
    const std::vector<Case> cases = {
        {"400", ""},
        {"00000000400", ""},
        {"FFFFFFFF", ""},  // searches
        {"$400", "'$$400' is not a valid integer value."},
        {"0x400", "'$0x400' is not a valid integer value."},
        {"400 ", "'$400 ' is not a valid integer value."},
        {"", "'$' is not a valid integer value."},
        {"123456789", "'$123456789' is not a valid integer value."},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that the count below covers this case alone. Successful cases
        // unpack the same file into the same folder again, which raises no overwrite question
        // because the pictures do not differ.
        dialogs.messages.clear();
        form.unpackPage->fsEdit1->setText(c.offset);
        form.Guarded([&] { form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1); });
        if (c.error.empty()) {
            ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; })) << c.offset;
            EXPECT_TRUE(dialogs.messages.empty()) << c.offset;
            continue;
        }
        // A bad offset is reported during the click, before any job starts, so there is nothing to
        // wait for here.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.offset;
        EXPECT_EQ(dialogs.messages[0].text, c.error +
                                                "\nАдрес должен быть шестнадцатеричным числом: цифры 0–9 и буквы "
                                                "A–F, без пробелов и префикса.");
        EXPECT_EQ(dialogs.messages[0].caption, ui::kApplicationTitle);
        EXPECT_FALSE(form.unpackPage->UnpackRunning);
        EXPECT_EQ(Status(), "Распаковка не выполнена.");
        EXPECT_EQ(form.unpackPage->fsBitBtn1->text().toStdString(), "Приступить");
    }

    // In automatic mode the offset field is not looked at.
    dialogs.messages.clear();
    // This text would be refused in manual mode, as the cases above show, so a silent run proves
    // that the field is skipped.
    form.unpackPage->fsEdit1->setText("not a number");
    form.unpackPage->fsRadioButton2->setChecked(true);
    form.Guarded([&] { form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1); });
    ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; }));
    EXPECT_TRUE(dialogs.messages.empty());
    // The thread object can still be read after the job has ended, and it holds the offset that
    // the search found.
    EXPECT_EQ(form.unpackPage->RepackThread->TableOffset, kSampleTableOffset);
}

TEST_F(UnpackPageTest, ASuccessfulJobShowsProgressThenSaysWhatItDidWhereTheProgressWas) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    Fields(temp / "fw.bin", temp / "work");
    form.unpackPage->fsEdit1->setText("400");
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    // No events are processed between the click and these four checks, so the page still shows the
    // running state even if the job itself is quick.
    EXPECT_TRUE(form.unpackPage->UnpackRunning);
    EXPECT_EQ(form.unpackPage->fsBitBtn1->text().toStdString(), "Отменить");
    EXPECT_TRUE(form.unpackPage->fsLabel4->isVisible());
    EXPECT_TRUE(form.unpackPage->ProgressBar1->isVisible());
    ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; }));
    EXPECT_TRUE(dialogs.messages.empty());  // no box
    EXPECT_TRUE(form.unpackPage->fsLabel4->isVisible());
    EXPECT_FALSE(form.unpackPage->ProgressBar1->isVisible());
    EXPECT_EQ(form.unpackPage->fsBitBtn1->text().toStdString(), "Приступить");
    // Seven pictures are entries 0 to 6 of the sample; the offset is shown in hex with an "h"
    // suffix.
    EXPECT_EQ(form.unpackPage->fsLabel4->text().toStdString(), "Готово: таблица 400h, картинок: 7.");
    EXPECT_TRUE(std::filesystem::exists(temp / "work" / "Firmware.info"));
    // It stays until the next start.
    Fields(temp / "absent.bin", temp / "work");
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    // Read before events are processed: the start itself has to replace the old result, not the
    // end of the new job.
    EXPECT_NE(form.unpackPage->fsLabel4->text().toStdString(), "Готово: таблица 400h, картинок: 7.");
    ASSERT_TRUE(ProcessEventsUntil([&] { return !form.unpackPage->UnpackRunning; }));
    EXPECT_EQ(Status(), "Распаковка не выполнена.");  // the box says why
}

TEST_F(UnpackPageTest, ResultCodesAreReported) {
    Bytes badSize = SampleFirmware();
    // XOR with 1 flips the lowest bit, so the byte is sure to differ from the one the builder
    // wrote.
    badSize[64] ^= 1;
    WriteFile(temp / "bad.bin", badSize);
    WriteFile(temp / "fw.bin", SampleFirmware());
    // A builder with no entries added gives an image without a picture table, so the search has
    // nothing to find.
    WriteFile(temp / "none.bin", FirmwareBuilder().Build(3000));
    form.unpackPage->fsRadioButton2->setChecked(true);

    Fields(temp / "bad.bin", temp / "work");
    RunToEnd();
    // The parent folder "missing" does not exist either. The job makes the last level of the path,
    // as it does for temp/work elsewhere, but not the levels above it.
    Fields(temp / "fw.bin", temp / "missing" / "work");
    RunToEnd();
    Fields(temp / "none.bin", temp / "work");
    RunToEnd();
    // The folder that cannot be made is named, with the system's reason.
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{"Ошибка структуры BIN файла!",
                                        "Невозможно создать каталог!\n" + (temp / "missing" / "work").string() +
                                            ": нет такого файла или каталога",
                                        "Таблица картинок не найдена!"}));
    EXPECT_EQ(Status(), "Распаковка не выполнена.");
    // Result codes use this caption, while errors such as a missing file are shown under the
    // application's title.
    for (const auto& message : dialogs.messages) EXPECT_EQ(message.caption, "Ошибка");
}

TEST_F(UnpackPageTest, AJobEndedByAnErrorReturnsToRestThenShowsTheError) {
    Fields(temp / "absent.bin", temp / "work");
    // The missing file is discovered by the job, not by the click, so the click needs no Guarded
    // around it and the message is there once the wait ends.
    RunToEnd();
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"File not found: " + (temp / "absent.bin").string() +
                                                       ".\nФайл или каталог не найден: проверьте имя и путь."});
    EXPECT_EQ(dialogs.messages[0].caption, ui::kApplicationTitle);
    EXPECT_EQ(Status(), "Распаковка не выполнена.");
}

TEST_F(UnpackPageTest, CancelReturnsToRestAtOnceAndTheJobsEndIsNotReported) {
    // 16u << 20 is 16,777,216 bytes, enough to keep the search going when the second click
    // arrives.
    WriteFile(temp / "big.bin", FirmwareBuilder().Build(16u << 20));  // a long search, no table
    WriteFile(temp / "fw.bin", SampleFirmware());
    form.unpackPage->fsRadioButton2->setChecked(true);
    Fields(temp / "big.bin", temp / "big");
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    // The same handler starts or cancels depending on UnpackRunning. The checks that follow come
    // before any event processing, so the page has to return to rest without waiting for the
    // thread.
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);  // "Отменить"
    EXPECT_FALSE(form.unpackPage->UnpackRunning);
    EXPECT_EQ(Status(), "Распаковка отменена: каталог не изменён.");
    EXPECT_EQ(form.unpackPage->fsBitBtn1->text().toStdString(), "Приступить");
    // UnpackRunning is already false here although the thread may still be working, so the wait is
    // on the thread's own Finished(). The extra round of events after it delivers whatever the job
    // queued at its end, which would show up as a message or a changed status.
    ASSERT_TRUE(ProcessEventsUntil([&] { return form.unpackPage->RepackThread->Finished(); }));
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.empty());  // not even "Таблица картинок не найдена!"
    EXPECT_EQ(Status(), "Распаковка отменена: каталог не изменён.");
    EXPECT_FALSE(std::filesystem::exists(temp / "big"));

    // A second start right after a cancel waits for the first job, then runs.
    Fields(temp / "big.bin", temp / "big");
    // Start and cancel back to back, so the next start meets a thread that may not have stopped
    // yet.
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    form.unpackPage->fsBitBtn1Click(form.unpackPage->fsBitBtn1);
    Fields(temp / "fw.bin", temp / "work");
    // The time limit in RunToEnd has to cover both the end of the cancelled search and the whole
    // new job.
    RunToEnd();
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(std::filesystem::exists(temp / "work" / "Firmware.info"));
}

TEST_F(UnpackPageTest, AnUnpackOverEditsAsksFirstAndPage2ShowsTheFolderAgain) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    Fields(temp / "fw.bin", temp / "work");
    form.unpackPage->fsEdit1->setText("400");
    RunToEnd();
    form.picturePage->fsComboEdit3->setText(QString::fromStdString((temp / "work").string()));
    form.picturePage->fsBitBtn2Click(form.picturePage->fsBitBtn2);
    // Moves away from entry 0, where opening a folder starts, so that the later check of
    // CurrentIndex can tell a kept position from a reset one.
    form.picturePage->ScrollBar1->setValue(3);

    // The same 2 x 2 size as the original Img3 but another colour, so the two differ in content
    // and not in dimensions.
    const Bytes edited = WithTrailer(SolidC10(2, 2, 0x07E0), 2, 2);
    WriteFile(temp / "work" / "Img3.c10", edited);
    dialogs.answers = {ui::MessageAnswer::kNo};
    RunToEnd();
    // Exactly one message also shows that the first unpack, into a new folder, asked nothing.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Каталог " + (temp / "work").string() +
                                            " уже содержит распакованную прошивку, и 1 картинка в нём отличается от "
                                            "картинок этого файла (Img3.c10): распаковка заменит её.");
    EXPECT_EQ(dialogs.messages[0].caption, "Предупреждение");
    EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::kYesNo);
    EXPECT_EQ(ReadFile(temp / "work" / "Img3.c10"), edited);  // "Нет": nothing written
    EXPECT_EQ(Status(), "Распаковка не выполнена: каталог не изменён.");

    dialogs.answers = {ui::MessageAnswer::kYes};
    RunToEnd();
    // The expected bytes are built with the default colour, which is how the sample's own Img3
    // looks, so the edit is gone.
    EXPECT_EQ(ReadFile(temp / "work" / "Img3.c10"), WithTrailer(SolidC10(2, 2), 2, 2));
    EXPECT_EQ(form.picturePage->CurrentIndex, 3);  // page 2 opened the folder again, on the same entry
    // The size is taken from the restored file and not written as a number, so the list has to
    // agree with what is on disk.
    EXPECT_EQ(form.picturePage->fsListBox2->item(2)->text().toStdString(),
              "S: " + std::to_string(ReadFile(temp / "work" / "Img3.c10").size()) + " b.");
}

TEST_F(UnpackPageTest, AWrongManualOffsetEndsWithAHint) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    Fields(temp / "fw.bin", temp / "work");
    // The sample's table starts at 400h; 570h is 170h, or 368 bytes, further on. The text is valid
    // hex, so the click accepts it and the error comes from the job.
    form.unpackPage->fsEdit1->setText("570");  // the table then runs into the end of the file
    RunToEnd();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message has two parts: the read error with the file's path, then a hint that points to
    // automatic mode. A missing file gets a different hint, about the name and path.
    EXPECT_EQ(dialogs.messages[0].text, "Read beyond end of file: " + (temp / "fw.bin").string() +
                                            ".\nВозможно, адрес таблицы картинок указан неверно: в режиме "
                                            "«автоматически» таблица будет найдена поиском.");
}
