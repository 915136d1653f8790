// c100pic-cli as a process under what happens to it from outside: killed
// outright, or its firmware cut short while it reads it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <functional>
#include <thread>

#include "cli_runner.h"
#include "container/byte_order.h"
#include "container/firmware_info.h"
#include "container/img_entry.h"
#include "firmware_builder.h"
#include "temp_dir.h"
#include "workdir/work_directory_files.h"

extern char** environ;

using namespace testing_support;

namespace {

// Starts c100pic-cli with `arguments`, its output sent to `outputFile`;
// after `delay` runs `meanwhile` and sends `signal` (none when 0), and waits
// for it to end. Returns its wait status.
int RunAndKill(const std::vector<std::string>& arguments, int signal, std::chrono::milliseconds delay,
               const std::function<void()>& meanwhile = {}, const std::string& outputFile = "/dev/null") {
    std::vector<std::string> words = {CliPath()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t child = 0;
    EXPECT_EQ(posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    std::this_thread::sleep_for(delay);
    if (meanwhile) meanwhile();
    if (signal != 0) kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// What a run leaves of its own: temporary files and staging folders.
std::size_t LeftOver(const std::filesystem::path& directory) {
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.find(".c100pic-tmp") != std::string::npos || name.starts_with(".c100pic-staging-")) ++count;
    }
    return count;
}

bool HasTemporaryFile(const std::filesystem::path& directory) { return LeftOver(directory) > 0; }

// Waits, for five seconds at most, until `ready` holds.
void WaitFor(const std::function<bool()>& ready) {
    for (int waited = 0; waited < 5000 && !ready(); ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A work directory of six raw items of 2 MB behind a table at 0x60: a
// build of it writes 12 MB, long enough to be killed midway now and then.
void WriteLargeWorkDir(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    Bytes header(96, 0x11);
    WriteFile(dir / "Header.bin", header);
    std::vector<container::TImgEntry> entries(6, {16, 16, kLoadAddress});
    WriteFile(dir / "ImgTbl.bin", container::SerializeImgTable(entries));
    WriteFile(dir / "ScndTbl.bin", Bytes(8, 0xEE));
    WriteFile(dir / "Footer.bin", kFooter);
    const auto info = container::SerializeFirmwareInfo({0x60, kLoadAddress});
    WriteFile(dir / "Firmware.info", Bytes(info.begin(), info.end()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        WriteFile(dir / workdir::RawItemFileName(i), Bytes(2u << 20, static_cast<std::uint8_t>(0x20 + i)));
    }
}

}  // namespace

// A run killed outright while it writes, end to end: the target is the old
// file, and the next run removes what the killed one left. Runs interrupted
// at each write are proven in process (interruption_test.cpp). A run that
// ended before the kill checked nothing: at least one must not have.
TEST(CliInterruption, AKilledBuildLeavesTheOldFileOrTheNewOneAndTheNextRunSweeps) {
    TempDir temp;
    WriteLargeWorkDir(temp / "work");
    const std::string work = (temp / "work").string(), target = (temp / "new.bin").string();
    ASSERT_EQ(RunAndKill({"build", work, (temp / "ref.bin").string()}, 0, std::chrono::milliseconds(0)), 0);
    const Bytes built = ReadFile(temp / "ref.bin");
    const Bytes old = {1, 2, 3};
    const auto writing = [&] { WaitFor([&] { return HasTemporaryFile(temp.path()); }); };
    int interrupted = 0;
    for (int attempt = 0; attempt < 10 && interrupted < 1; ++attempt) {
        WriteFile(temp / "new.bin", old);
        RunAndKill({"build", work, target, "--no-backup", "--overwrite"}, SIGKILL, std::chrono::milliseconds(0),
                   writing);
        const Bytes now = ReadFile(temp / "new.bin");
        EXPECT_TRUE(now == old || now == built);
        if (!HasTemporaryFile(temp.path())) continue;  // ended before the kill
        ++interrupted;
        EXPECT_EQ(now, old);
        ASSERT_EQ(RunAndKill({"build", work, target, "--no-backup", "--overwrite"}, 0, std::chrono::milliseconds(0)),
                  0);
        EXPECT_FALSE(HasTemporaryFile(temp.path()));
        EXPECT_EQ(ReadFile(temp / "new.bin"), built);
    }
    EXPECT_GE(interrupted, 1) << "no build was killed while it wrote";
}

TEST(CliInterruption, AFirmwareCutShortDuringTheUnpackIsAReadErrorNeverASignal) {
    TempDir temp;
    WriteLargeWorkDir(temp / "work");
    ASSERT_EQ(
        RunAndKill({"build", (temp / "work").string(), (temp / "ref.bin").string()}, 0, std::chrono::milliseconds(0)),
        0);
    const std::string firmware = (temp / "fw.bin").string();
    const std::uintmax_t length = std::filesystem::file_size(temp / "ref.bin");
    // Cut at once, or once the unpack has made its folder and reads items.
    const auto cut = [&](bool whileReading) {
        if (whileReading) WaitFor([&] { return std::filesystem::exists(temp / "again"); });
        std::filesystem::resize_file(firmware, 3u << 20);
    };
    int interrupted = 0;
    for (int attempt = 0; attempt < 10 && interrupted < 2; ++attempt) {
        std::filesystem::copy_file(temp / "ref.bin", firmware, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(temp / "again");  // a run that finished before the cut left it
        const std::string output = (temp / "output.txt").string();
        const int status = RunAndKill(
            {"unpack", firmware, (temp / "again").string(), "--table-offset", "60"}, 0, std::chrono::milliseconds(0),
            [&] { cut(attempt % 2 == 1); }, output);
        ASSERT_TRUE(WIFEXITED(status)) << "a signal, attempt " << attempt;
        const Bytes printed = ReadFile(output);
        const std::string text(printed.begin(), printed.end());
        if (WEXITSTATUS(status) == 0) continue;  // done before the cut
        ++interrupted;
        EXPECT_EQ(WEXITSTATUS(status), 1) << text;
        if (text != "Ошибка структуры BIN файла!\n") {  // cut before the size was checked
            EXPECT_NE(text.find("Read beyond end of file: " + firmware + "\n"), std::string::npos) << text;
            EXPECT_NE(text.find("Файл прошивки стал короче во время распаковки: было " + std::to_string(length) +
                                " байт, стало 3145728."),
                      std::string::npos)
                << text;
        }
        EXPECT_FALSE(std::filesystem::exists(temp / "again")) << "attempt " << attempt;  // nothing committed
    }
    EXPECT_GE(interrupted, 1) << "no unpack was cut short while it read";
}

// Ctrl+C (SIGINT; on Windows the console's event, which Wine makes of it)
// ends an unpack with status 130, committing nothing; one that finished
// first ends with 0. Sent once the unpack has made its folder: its
// handlers are in place by then.
TEST(CliInterruption, CtrlCEndsAnUnpackWithStatus130AndCommitsNothing) {
    TempDir temp;
    WriteLargeWorkDir(temp / "work");
    const std::string firmware = (temp / "fw.bin").string();
    ASSERT_EQ(RunAndKill({"build", (temp / "work").string(), firmware}, 0, std::chrono::milliseconds(0)), 0);
    const auto started = [&] { WaitFor([&] { return std::filesystem::exists(temp / "again"); }); };
    int interrupted = 0;
    for (int attempt = 0; attempt < 10 && interrupted < 1; ++attempt) {
        std::filesystem::remove_all(temp / "again");
        const std::string output = (temp / "output.txt").string();
        const int status = RunAndKill({"unpack", firmware, (temp / "again").string(), "--table-offset", "60"}, SIGINT,
                                      std::chrono::milliseconds(0), started, output);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal";
        if (WEXITSTATUS(status) == 0) continue;  // done before Ctrl+C
        ++interrupted;
        const Bytes printed = ReadFile(output);
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(std::string(printed.begin(), printed.end()), "Прервано\n");
        EXPECT_FALSE(std::filesystem::exists(temp / "again"));
        EXPECT_EQ(LeftOver(temp.path()), 0u);
    }
    EXPECT_GE(interrupted, 1) << "no unpack was running when Ctrl+C came";
}
