/*
 * Checks the unpack command from the outside, together with the general behaviour of the command
 * line: help, version, number formats and exit statuses. A small firmware is built in memory,
 * written to a temporary folder and unpacked by the tool, and the tests then read the files and
 * messages it produced. Status 0 stands for success, 1 for a run that failed and 2 for a call that
 * was wrong in itself.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "firmware_builder.h"
#include "temp_dir.h"

using namespace testing_support;

namespace {

// Five 2 x 2 pictures with their table at 200, which ends at 240, and the pictures from 400 in
// steps of 8, the last at 432. The tests below use these numbers: 200 is 0xC8.
Bytes SmallFirmware() {
    FirmwareBuilder fw;
    std::vector<container::TImgEntry> table;
    for (std::uint32_t i = 0; i < 5; ++i) table.push_back(fw.Entry(2, 2, 400 + 8 * i));
    fw.Table(200, table);
    for (std::uint32_t i = 0; i < 5; ++i) fw.Put(400 + 8 * i, SolidC10(2, 2));
    return fw.Build(500);
}

}  // namespace

TEST(CliUnpack, UnpacksWithSearchOrGivenOffsets) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SmallFirmware());
    CommandResult run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work"));
    EXPECT_EQ(run.status, 0) << run.output;
    // Img4 is the last entry, so finding it shows that the search took in the whole table. The
    // unpacked file is the stored picture with its width and height appended.
    EXPECT_EQ(ReadFile(temp / "work" / "Img4.c10"), WithTrailer(SolidC10(2, 2), 2, 2));

    run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work2") +
                 " --table-offset 000c8 --load-address 02000000");
    EXPECT_EQ(run.status, 0) << run.output;
    // The info file holds two 32-bit numbers, low byte first: the table offset 0xC8 and the load
    // address 0x02000000.
    EXPECT_EQ(ReadFile(temp / "work2" / "Firmware.info"), (Bytes{0xC8, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(CliUnpack, ResultCodesAndErrorsExitWithOne) {
    TempDir temp;
    Bytes bad = SmallFirmware();
    // One flipped bit is enough for the file to be refused as badly structured.
    bad[64] ^= 1;
    WriteFile(temp / "bad.bin", bad);
    CommandResult run = RunCli("unpack " + Quoted(temp / "bad.bin") + " " + Quoted(temp / "work"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Ошибка структуры BIN файла!"), std::string::npos) << run.output;

    run = RunCli("unpack " + Quoted(temp / "absent.bin") + " " + Quoted(temp / "work"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("File not found"), std::string::npos) << run.output;
}

// The file a.bin is not there, and a missing file ends with 1. Status 2 thus shows that the
// arguments are checked before the file is opened. 0x10h has both a prefix and a suffix, and
// 123456789 has nine hex digits, more than 32 bits hold.
TEST(CliUnpack, WrongCallsExitWithTwo) {
    for (const char* arguments : {"", "unpack", "unpack a.bin", "unpack a.bin dir --table-offset 0x10h",
                                  "unpack a.bin dir --load-address 123456789", "frobnicate", "help frobnicate"}) {
        const CommandResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
    // The single quotes keep the shell from expanding $0, so the tool sees the text as typed and
    // can repeat it in its message.
    const CommandResult bad = RunCli("unpack a.bin dir --table-offset '$0x2A32'");
    EXPECT_NE(bad.output.find("«$0x2A32» — не шестнадцатеричное число"), std::string::npos) << bad.output;
    const CommandResult mistyped = RunCli("-q unpak a.bin dir");
    // The whole output is compared, so a command added to the tool has to be added to this list
    // too.
    EXPECT_EQ(mistyped.output,
              "неизвестная команда «unpak»; команды: unpack, decode, encode, build, info, list, replace, export, "
              "import, diff, pack, apply, patch, watch, help\nСправка: c100pic-cli --help\n");
}

TEST(CliUnpack, HelpVersionAndHexPrefixes) {
    for (const char* arguments : {"--help", "help"}) {
        const CommandResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.output.find("unpack"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("import"), std::string::npos) << run.output;
    }
    CommandResult run = RunCli("help unpack");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("Вызов: c100pic-cli unpack"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Примеры:"), std::string::npos) << run.output;
    run = RunCli("--version");
    EXPECT_EQ(run.status, 0);
    // The version macro is a string literal, joined to its neighbours when this is compiled.
    EXPECT_EQ(run.output, "c100pic-cli " C100PIC_VERSION "\n");

    TempDir temp;
    WriteFile(temp / "fw.bin", SmallFirmware());
    // Four spellings of 200, each unpacked into a folder named after it so that the runs do not
    // meet. They must all give the same info file.
    for (const char* offset : {"0xc8", "$C8", "c8h", "000C8"}) {
        run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / offset) + " --table-offset '" + offset +
                     "' --load-address 0x2000000");
        EXPECT_EQ(run.status, 0) << offset << "\n" << run.output;
        EXPECT_EQ(ReadFile(temp / offset / "Firmware.info"), (Bytes{0xC8, 0, 0, 0, 0, 0, 0, 2})) << offset;
    }
}

TEST(CliUnpack, FailuresNameThePathAndLeaveNoFolderBehind) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SmallFirmware());
    // Only the last folder of the path may be created; a missing parent is an error that names the
    // full path.
    CommandResult run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "absent" / "work"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Невозможно создать каталог!\n" + (temp / "absent" / "work").string() +
                              ": нет такого файла или каталога\n");

    // A wrong offset (a table running into the end of the file): the error,
    // a hint, and no folder of the run's own left.
    run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work") + " --table-offset 1F0");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("без этого параметра таблица будет найдена поиском"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(temp / "work"));
    // A folder that was there stays, even when empty.
    std::filesystem::create_directory(temp / "mine");
    run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "mine") + " --table-offset 1F0");
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(temp / "mine"));
}

TEST(CliUnpack, AnUnpackOverEditedPicturesWritesNothingUnlessToldToOverwrite) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SmallFirmware());
    const std::string unpack = "unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work");
    ASSERT_TRUE(Succeeded(RunCli(unpack)));
    // A second run over untouched pictures needs no --overwrite.
    EXPECT_TRUE(Succeeded(RunCli(unpack)));  // the same pictures: nothing to lose

    const Bytes edited = WithTrailer(SolidC10(2, 2, 0x07E0), 2, 2);
    WriteFile(temp / "work" / "Img2.c10", edited);
    std::filesystem::rename(temp / "work" / "Img4.c10", temp / "work" / "Img4.bin");  // would be removed
    CommandResult run = RunCli(unpack);
    EXPECT_EQ(run.status, 1);
    // The renamed file counts as a difference like the edited one, since unpacking would write
    // Img4.c10 and remove Img4.bin. Hence two pictures, both named.
    EXPECT_EQ(run.output, "Каталог " + (temp / "work").string() +
                              " уже содержит распакованную прошивку, и 2 картинки в нём отличаются от картинок этого "
                              "файла (Img2.c10, Img4.bin): распаковка заменит их. Чтобы заменить, повторите с "
                              "--overwrite.\n");
    EXPECT_EQ(ReadFile(temp / "work" / "Img2.c10"), edited);
    EXPECT_TRUE(std::filesystem::exists(temp / "work" / "Img4.bin"));

    run = RunCli(unpack + " --overwrite");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(temp / "work" / "Img2.c10"), WithTrailer(SolidC10(2, 2), 2, 2));
    EXPECT_FALSE(std::filesystem::exists(temp / "work" / "Img4.bin"));
}
