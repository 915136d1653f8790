/*
 * Drives the build page of the main form without a user: tests fill its two fields, call the
 * button handlers and read the message boxes that ScriptedDialogs recorded. Each test starts from
 * a sample firmware freshly unpacked into a work folder, then damages or changes that folder or
 * picks another target. The checks compare exact message texts and the files left on disk,
 * including the .bak copy of a replaced file.
 */
#include <gtest/gtest.h>

#include "../firmware_builder.h"
#include "../temp_dir.h"
#include "../unpack_runner.h"
#include "scripted_dialogs.h"
#include "ui/error_box.h"
#include "ui/main_form.h"

using namespace testing_support;

namespace {

// The order of the members matters: the form holds a pointer to dialogs, so dialogs is declared
// before it and destroyed after it, and the temporary folder goes last.
class BuildPageTest : public ::testing::Test {
protected:
    TempDir temp;
    ScriptedDialogs dialogs;
    TMainForm form{&dialogs};

    void SetUp() override {
        WriteFile(temp / "fw.bin", SampleFirmware());
        // An assertion rather than an expectation, since no test here means anything without a
        // properly unpacked folder.
        ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
    }
    // Edit 5 takes the unpacked folder and edit 4 the new firmware file.
    void Fields(const std::string& dir, const std::string& output) {
        form.buildPage->fsComboEdit5->setText(QString::fromStdString(dir));
        form.buildPage->fsComboEdit4->setText(QString::fromStdString(output));
    }
};

}  // namespace

TEST_F(BuildPageTest, TheFieldButtonsFillOnlyTheirOwnField) {
    // Answers are queued before the clicks, one file and one folder, for the dialogs that the two
    // buttons open.
    dialogs.files = {std::string("/out/new.bin")};
    dialogs.folders = {std::string("/data/work")};
    form.buildPage->fsComboEdit4ButtonClick(nullptr);
    form.buildPage->fsComboEdit5ButtonClick(nullptr);
    EXPECT_EQ(form.buildPage->fsComboEdit4->text(), "/out/new.bin");
    EXPECT_EQ(form.buildPage->fsComboEdit5->text(), "/data/work");
    // The unpack page has a folder field of its own, which must not follow the choice made here.
    EXPECT_TRUE(form.unpackPage->fsComboEdit2->text().isEmpty());
    EXPECT_EQ(form.buildPage->SaveDialog1.fileName, "/out/new.bin");
}

TEST_F(BuildPageTest, AnEmptyFieldIsNamedAndNothingIsBuilt) {
    // One field is left empty at a time, so each message can be tied to its field.
    Fields("", (temp / "new.bin").string());
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);
    Fields((temp / "work").string(), "");
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, "Не выбран каталог распакованного bin'а!");
    EXPECT_EQ(dialogs.messages[1].text, "Не выбран новый файл прошивки!");
    EXPECT_EQ(dialogs.messages[1].caption, "Ошибка");
    EXPECT_FALSE(std::filesystem::exists(temp / "new.bin"));
}

TEST_F(BuildPageTest, RefusalSuccessAndError) {
    // Three builds follow on the same fields: one with a needed file missing, one with it
    // restored, and one with a damaged picture. Each must add exactly one message, in that order.
    std::filesystem::remove(temp / "work" / "Footer.bin");
    Fields((temp / "work").string(), (temp / "new.bin").string());
    form.Guarded([&] { form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4); });
    WriteFile(temp / "work" / "Footer.bin", kFooter);
    form.Guarded([&] { form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4); });
    // Two bytes are fewer than the 4 that a picture file needs for its sizes, so the build fails
    // on the content of a file that does exist.
    WriteFile(temp / "work" / "Img0.c10", {1, 2});
    form.Guarded([&] { form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4); });

    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text,
              (temp / "work").string() + ": нет файлов Footer.bin\nКаталог не содержит необходимых файлов!");
    EXPECT_EQ(dialogs.messages[0].caption, "Ошибка");
    // The difference is new minus original: 1102 - 1406 = -304.
    EXPECT_EQ(dialogs.messages[1].text,
              "Сборка завершена успешно.\n"
              "Проверка пройдена: новый файл распаковывается заново без потерь.\n"
              "Размер: исходная прошивка 1406 байт, новый файл 1102 байт (-304).");
    EXPECT_EQ(dialogs.messages[1].caption, "Сборка");
    EXPECT_EQ(dialogs.messages[1].icon, ui::MessageIcon::kInformation);
    EXPECT_EQ(dialogs.messages[2].text, "Файл Img0.c10 короче 4 байт: в нём нет даже размеров картинки.");
    // This error is captioned with the application's title, unlike the refusal above, which has
    // the page's own error caption.
    EXPECT_EQ(dialogs.messages[2].caption, ui::kApplicationTitle);
    EXPECT_TRUE(std::filesystem::exists(temp / "new.bin"));  // the earlier build's file stays
}

TEST_F(BuildPageTest, ANewFileInAFolderThatDoesNotExistNamesTheFolder) {
    Fields((temp / "work").string(), (temp / "absent" / "new.bin").string());
    form.Guarded([&] { form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4); });
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The box holds two parts: the system's line, checked only by its beginning, and the page's
    // own line naming the missing folder. The folder must not be created as a side effect.
    const std::string text = dialogs.messages[0].text;
    EXPECT_TRUE(text.starts_with("File not found: ")) << text;  // the system's line first
    EXPECT_TRUE(text.ends_with("\nНет каталога для нового файла: " + (temp / "absent").string() + ".")) << text;
    EXPECT_FALSE(std::filesystem::exists(temp / "absent"));
}

TEST_F(BuildPageTest, AnotherFirmwareIsReplacedOnlyAfterYes) {
    // 200 equal bytes cannot match the header saved in the work folder, so the page has to ask
    // before it replaces the file.
    WriteFile(temp / "other.bin", Bytes(200, 0x42));
    Fields((temp / "work").string(), (temp / "other.bin").string());
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);  // no answer: "Нет"
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, (temp / "other.bin").string() +
                                            ": это другая прошивка (её заголовок не совпадает с Header.bin). "
                                            "Заменить её?");
    EXPECT_EQ(dialogs.messages[0].buttons, ui::MessageButtons::kYesNo);
    // Without a yes the file must keep every byte.
    EXPECT_EQ(ReadFile(temp / "other.bin"), Bytes(200, 0x42));
    dialogs.answers = {ui::MessageAnswer::kYes};
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);
    EXPECT_EQ(dialogs.messages.back().caption, "Сборка");
    // Even after a yes the replaced file is not lost: its old bytes move to the .bak file.
    EXPECT_EQ(ReadFile(temp / "other.bin.bak"), Bytes(200, 0x42));
}

TEST_F(BuildPageTest, AGrownFileIsSaidInTheBuildBox) {
    Bytes header = ReadFile(temp / "work" / "Header.bin");
    // The low byte comes first: 0x4C is 76 and 0x04 counts 4 * 256 = 1024, together 1100.
    header[64] = 0x4C;  // a size field of 1100 bytes: the new file's 1102 are more
    header[65] = 0x04;
    WriteFile(temp / "work" / "Header.bin", header);
    Fields((temp / "work").string(), (temp / "new.bin").string());
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].caption, "Сборка");
    // 2 of 1100 bytes is 0.18 percent, shown rounded to one digit with a decimal comma.
    EXPECT_TRUE(dialogs.messages[0].text.ends_with("\nВнимание: новый файл длиннее исходного на 2 байт (+0,2 %)."))
        << dialogs.messages[0].text;
}

TEST_F(BuildPageTest, BuildingOverTheFirmwareKeepsItAsBakAndAFailedCheckWarns) {
    // Read before the build, because the target is the very file that was unpacked and will be
    // overwritten.
    const Bytes original = ReadFile(temp / "fw.bin");
    Fields((temp / "work").string(), (temp / "fw.bin").string());
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);
    EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), original);

    // A raw item that begins with the picture tag comes back as a picture.
    WriteFile(temp / "work" / "Img1.bin", {9, 0, 0xC1, 0});
    // This build replaces the output of the first one. With only two messages expected in all, it
    // must not stop to ask a question.
    form.buildPage->fsBitBtn4Click(form.buildPage->fsBitBtn4);

    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].caption, "Сборка");
    // The newlines on both sides make sure that the note stands on a line of its own.
    EXPECT_NE(dialogs.messages[0].text.find("\nИсходный файл сохранён: " + (temp / "fw.bin.bak").string() + "\n"),
              std::string::npos);
    EXPECT_EQ(dialogs.messages[1].caption, "Предупреждение");
    EXPECT_EQ(dialogs.messages[1].icon, ui::MessageIcon::kWarning);
    // A failed check does not undo the build: the file is written, and the warning names both the
    // item that changed and the file not to flash.
    EXPECT_TRUE(dialogs.messages[1].text.starts_with(
        "Сборка завершена, но проверка не пройдена: Img1.bin распаковывается как Img1.c10.\nНе прошивайте этот файл: " +
        (temp / "fw.bin").string() + ".\n"))
        << dialogs.messages[1].text;
    // The backup must still be the original firmware of 1406 bytes. Had the second build made a
    // fresh backup, the first build's output would have taken its place.
    EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), original);
}
