/*
 * Runs the command-line program's build command on a freshly unpacked sample firmware and checks
 * its exit status, its Russian text and the files it leaves. The first test is one long story over
 * a single work folder, so the order of its steps counts: a later build sees whatever an earlier
 * step changed and did not put back. The status tells the outcomes apart: 0 for a finished build,
 * even with a warning, 1 for a refusal or a failed check, 2 for a wrong call. The second test
 * covers targets at which no file can be written.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "firmware_builder.h"
#include "temp_dir.h"

using namespace testing_support;

TEST(CliBuild, BuildsReportsRefusalsAndWrongCalls) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    // ASSERT, not EXPECT: with no work folder the later steps would all fail for this one reason.
    ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work"))));

    CommandResult run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "new.bin"));
    EXPECT_EQ(run.status, 0) << run.output;
    // The whole text is compared, so an extra warning would fail here too. The difference is new
    // minus original: 1102 - 1406 = -304.
    EXPECT_EQ(run.output,
              "Сборка завершена успешно.\n"
              "Проверка пройдена: новый файл распаковывается заново без потерь.\n"
              "Размер: исходная прошивка 1406 байт, новый файл 1102 байт (-304).\n");
    EXPECT_TRUE(std::filesystem::exists(temp / "new.bin"));

    // Over the unpacked firmware itself: kept once as .bak, unless --no-backup.
    const Bytes original = ReadFile(temp / "fw.bin");
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "fw.bin"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("\nИсходный файл сохранён: " + (temp / "fw.bin.bak").string() + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), original);
    // new.bin exists since the first build, so there is a file to back up; with an absent target
    // the missing .bak would prove nothing about --no-backup.
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "new.bin") + " --no-backup");
    EXPECT_EQ(run.output.find("Исходный файл"), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(temp / "new.bin.bak"));

    // Another firmware at the target: refused unless --overwrite.
    WriteFile(temp / "other.bin", Bytes(300, 0x42));
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "other.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (temp / "other.bin").string() +
                              ": это другая прошивка (её заголовок не совпадает с Header.bin). Чтобы заменить её, "
                              "повторите с --overwrite.\n");
    EXPECT_EQ(ReadFile(temp / "other.bin"), Bytes(300, 0x42));
    EXPECT_TRUE(
        Succeeded(RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "other.bin") + " --overwrite")));
    // Cleared so that the last refusal below can show that it created no other.bin. remove() does
    // not fail when a file is absent.
    std::filesystem::remove(temp / "other.bin");
    std::filesystem::remove(temp / "other.bin.bak");

    // A file longer than the original: a warning on its own line, status 0.
    Bytes header = ReadFile(temp / "work" / "Header.bin");
    // The warning measures against the size in this field: with 1000 here, the 1102 bytes built
    // are 102 too many, and 102 / 1000 is printed as +10 %. The changed header stays in the folder
    // for the builds that follow.
    container::WriteU32(&header[container::kSizeFieldOffset], 1000);
    WriteFile(temp / "work" / "Header.bin", header);
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "longer.bin"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Внимание: новый файл длиннее исходного на 102 байт (+10 %).\n"), std::string::npos)
        << run.output;

    // An entry without its file is named; its old address now points past the file.
    const std::filesystem::path sixth = temp / "Img6.c10";
    // Moved out rather than deleted, so that it can be put back for the next step. The 514h in the
    // expected address is 1300, more than the 1102 bytes of a build with all its entries.
    std::filesystem::rename(temp / "work" / "Img6.c10", sixth);
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "without.bin"));
    EXPECT_NE(run.output.find("Запись 6: нет файла Img6.c10 или Img6.bin; её прежний адрес 2000514h оставлен и "
                              "указывает за конец нового файла.\n"),
              std::string::npos)
        << run.output;
    std::filesystem::rename(sixth, temp / "work" / "Img6.c10");

    // A failed check: never a success, the new file stays, not to be flashed; status 1.
    WriteFile(temp / "work" / "Img1.bin", {9, 0, 0xC1, 0});
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "checked.bin"));
    EXPECT_EQ(run.status, 1);
    // Position 0, not merely found: the failure must be the first thing printed, whatever follows
    // it.
    EXPECT_EQ(run.output.find("Сборка завершена, но проверка не пройдена: Img1.bin распаковывается как Img1.c10.\n"
                              "Не прошивайте этот файл: " +
                              (temp / "checked.bin").string() + ".\n"),
              0u)
        << run.output;
    EXPECT_EQ(run.output.find("успешно"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(temp / "checked.bin"));

    std::filesystem::remove(temp / "work" / "Footer.bin");
    run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(temp / "other.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              (temp / "work").string() + ": нет файлов Footer.bin\nКаталог не содержит необходимых файлов!\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "other.bin"));

    EXPECT_EQ(RunCli("build " + Quoted(temp / "work")).status, 2);
}

TEST(CliBuild, ATargetThatCannotBeWrittenIsNamedBeforeAnyWork) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "work"))));
    // In order: the parent folder is missing, the target is itself a folder, and the parent is a
    // regular file.
    const std::vector<std::pair<std::filesystem::path, std::string>> cases = {
        {temp / "absent" / "new.bin", "Нет каталога для нового файла: " + (temp / "absent").string() + "\n"},
        {temp / "work", (temp / "work").string() + ": это каталог; укажите имя нового файла прошивки в нём\n"},
        {temp / "fw.bin" / "new.bin",
         "Не каталог: " + (temp / "fw.bin").string() + " (в нём должен лечь новый файл)\n"},
    };
    for (const auto& [target, message] : cases) {
        const CommandResult run = RunCli("build " + Quoted(temp / "work") + " " + Quoted(target));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, message);
    }
    // Counts only what lies directly in the temporary folder, not the contents of work.
    const auto entries = std::distance(std::filesystem::directory_iterator(temp.path()), {});
    EXPECT_EQ(entries, 2);  // fw.bin and work: no temporary or half-written file
}
