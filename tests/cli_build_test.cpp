#include <gtest/gtest.h>

#include "cli_runner.h"
#include "firmware_builder.h"
#include "temp_dir.h"

using namespace testing_support;

TEST(CliBuild, BuildsReportsRefusalsAndWrongCalls) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work")).status, 0);

    CommandResult run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "new.bin"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Сборка завершена успешно.\n");
    EXPECT_TRUE(std::filesystem::exists(temp / "new.bin"));

    std::filesystem::remove(temp / "work" / "Footer.bin");
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "other.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "Каталог не содержит необходимых файлов!\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "other.bin"));

    EXPECT_EQ(RunCli("build " + Quoted(temp / "work")).status, 2);
}
