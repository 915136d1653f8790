#include <gtest/gtest.h>

#include "cli_runner.h"
#include "firmware_builder.h"
#include "temp_dir.h"

using namespace testing_support;

namespace {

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
    EXPECT_EQ(ReadFile(temp / "work" / "Img4.c10"), WithTrailer(SolidC10(2, 2), 2, 2));

    run = RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work2") +
                 " --table-offset 000c8 --load-address 02000000");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(temp / "work2" / "Firmware.info"), (Bytes{0xC8, 0, 0, 0, 0, 0, 0, 2}));
}

TEST(CliUnpack, ResultCodesAndErrorsExitWithOne) {
    TempDir temp;
    Bytes bad = SmallFirmware();
    bad[64] ^= 1;
    WriteFile(temp / "bad.bin", bad);
    CommandResult run = RunCli("unpack " + Quoted(temp / "bad.bin") + " " + Quoted(temp / "work"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Ошибка структуры BIN файла!"), std::string::npos) << run.output;

    run = RunCli("unpack " + Quoted(temp / "absent.bin") + " " + Quoted(temp / "work"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("File not found"), std::string::npos) << run.output;
}

TEST(CliUnpack, WrongCallsExitWithTwo) {
    for (const char* arguments : {"", "unpack", "unpack a.bin", "unpack a.bin dir --table-offset 0x10",
                                  "unpack a.bin dir --load-address 123456789", "frobnicate"}) {
        const CommandResult run = RunCli(arguments);
        EXPECT_EQ(run.status, 2) << arguments << "\n" << run.output;
    }
    const CommandResult bad = RunCli("unpack a.bin dir --table-offset '$0x2A32'");
    EXPECT_NE(bad.output.find("'$0x2A32' is not a hexadecimal number"), std::string::npos) << bad.output;
}

TEST(CliUnpack, HelpListsTheCommands) {
    const CommandResult run = RunCli("--help");
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.output.find("unpack"), std::string::npos);
}
