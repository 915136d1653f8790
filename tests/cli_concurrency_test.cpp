// Two commands on one work directory or one build target at once: the
// second waits for the first, or is refused naming it, and nothing is lost
// or mixed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

#include "cli_runner.h"
#include "firmware_builder.h"
#include "pictures/bitmap.h"
#include "pictures/picture_files.h"
#include "temp_dir.h"

using namespace testing_support;

namespace {

// A lock taken by this process (as another command would hold it).
class HeldLock {
public:
    // flock() needs no write access, so read-only opening serves folders as well as files; the
    // path must already exist. O_CLOEXEC matters: a command started meanwhile would otherwise
    // inherit the descriptor, and the lock would outlast close() here until that command ended.
    HeldLock(const std::filesystem::path& path, int operation) : fd_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        // LOCK_NB makes a lock that cannot be had fail at once instead of hanging the test. A
        // failed open() shows here too, since flock() on -1 returns an error.
        EXPECT_EQ(flock(fd_, operation | LOCK_NB), 0);
    }
    // Closing the only descriptor releases the lock. Copying is deleted because a second object
    // would close the same number again.
    ~HeldLock() { close(fd_); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int fd_;
};

class CliConcurrencyTest : public ::testing::Test {
protected:
    TempDir temp;
    // Built from temp, so it must stay declared after it: members are initialised in the order of
    // declaration.
    std::filesystem::path work = temp / "work";
    // The locks are held by the test process itself, so this is the number a refused command has
    // to name.
    std::string pid = std::to_string(getpid());

    void SetUp() override {
        WriteFile(temp / "fw.bin", SampleFirmware());
        ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(work))));
    }
};

}  // namespace

TEST_F(CliConcurrencyTest, ABusyFolderOrTargetIsRefusedNamingTheHolder) {
    std::filesystem::create_directory(temp / "in");
    // A picture that import would accept (the import test below gives entry 3 the same 2 x 2
    // size), so that only the lock can stop it.
    pictures::WritePictureFile(temp / "in" / "Img3.png", pictures::Bitmap(2, 2));
    const Bytes picture = ReadFile(work / "Img3.c10");
    {
        // Shared locks get along with each other but not with an exclusive one: info succeeds
        // beside this lock, and import, which changes the folder, is refused.
        const HeldLock reader(work, LOCK_SH);  // a build reading the folder
        EXPECT_TRUE(Succeeded(RunCli("info " + Quoted(work))));
        const CommandResult import = RunCli("import " + Quoted(work) + " " + Quoted(temp / "in"));
        EXPECT_EQ(import.status, 1);
        EXPECT_EQ(import.output, "Каталог " + work.string() + " занят другой командой (pid " + pid + ")\n");
        EXPECT_EQ(ReadFile(work / "Img3.c10"), picture);
    }
    // Every writer of a file the user names takes its lock, as a build does.
    WriteFile(temp / "target.bin", Bytes(10, 1));
    {
        const HeldLock builder(temp / "target.bin", LOCK_EX);
        // Both commands get --overwrite, so that the lock is what refuses them and not the ten
        // bytes in the target, which are neither a pack nor a patch.
        for (const std::string& command : {"pack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " " +
                                               Quoted(temp / "target.bin") + " --overwrite",
                                           "patch create " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "fw.bin") +
                                               " " + Quoted(temp / "target.bin") + " --overwrite"}) {
            const CommandResult run = RunCli(command);
            EXPECT_EQ(run.status, 1) << command;
            EXPECT_EQ(run.output,
                      "Файл " + (temp / "target.bin").string() + " занят другой командой (pid " + pid + ")\n")
                << command;
        }
        EXPECT_EQ(ReadFile(temp / "target.bin"), Bytes(10, 1));
    }
    std::filesystem::create_directory(temp / "out");
    {
        const HeldLock exporter(temp / "out", LOCK_EX);  // another export writing into it
        const CommandResult run = RunCli("export " + Quoted(work) + " " + Quoted(temp / "out"));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.output, "Каталог " + (temp / "out").string() + " занят другой командой (pid " + pid + ")\n");
        EXPECT_TRUE(std::filesystem::is_empty(temp / "out"));
    }
    const Bytes original = ReadFile(temp / "fw.bin");
    {
        const HeldLock builder(temp / "fw.bin", LOCK_EX);  // another build writing this target
        const CommandResult build = RunCli("build " + Quoted(work) + " " + Quoted(temp / "fw.bin"));
        EXPECT_EQ(build.status, 1);
        EXPECT_EQ(build.output, "Файл " + (temp / "fw.bin").string() + " занят другой командой (pid " + pid + ")\n");
        EXPECT_EQ(ReadFile(temp / "fw.bin"), original);
        // No .bak either: a refused build must not have begun its backup before it held the lock.
        EXPECT_FALSE(std::filesystem::exists(temp / "fw.bin.bak"));
    }
}

// The lock is held before the command starts and released 300 ms later:
// the command succeeds, and only after the release (it waited).
TEST_F(CliConcurrencyTest, ACommandWaitsForOneThatEndsSoon) {
    // On the heap so that the other thread can release it early by destroying it, before this
    // function ends.
    auto writer = std::make_unique<HeldLock>(work, LOCK_EX);
    // Taken before the thread starts its sleep, so the time measured below cannot come out under
    // 300 ms if the command really waited. The steady clock is not moved by changes to the system
    // time.
    const auto start = std::chrono::steady_clock::now();
    // launch::async is needed: a deferred task would run only at get(), after the command, and the
    // lock would never be released while it waits.
    auto released = std::async(std::launch::async, [&writer] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        writer.reset();
    });
    EXPECT_TRUE(Succeeded(RunCli("list " + Quoted(work))));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    released.get();
}

TEST_F(CliConcurrencyTest, TwoBuildsToOneTargetKeepTheOriginalAsBak) {
    const Bytes original = ReadFile(temp / "fw.bin");
    // Repeated because the two processes may meet at a different point each time.
    for (int run = 0; run < 5; ++run) {
        // The previous round left a built file and its backup; both builds must start from the
        // original with no .bak.
        std::filesystem::remove(temp / "fw.bin.bak");
        WriteFile(temp / "fw.bin", original);
        const std::string build = "build " + Quoted(work) + " " + Quoted(temp / "fw.bin");
        auto first = std::async(std::launch::async, [&] { return RunCli(build); });
        const CommandResult second = RunCli(build);
        EXPECT_EQ(first.get().status, 0);
        EXPECT_EQ(second.status, 0) << second.output;
        // Whichever build comes second finds the first one's result at the target. If it backed
        // that up over the .bak, the original would be lost and this comparison would fail.
        EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), original) << run;
    }
}

TEST_F(CliConcurrencyTest, TwoImportsAtOnceLeaveOneSetWhole) {
    for (const char* set : {"a", "b"}) {
        std::filesystem::create_directory(temp / set);
        const pictures::Color colour = set[0] == 'a' ? pictures::MakeColor(255, 0, 0) : pictures::MakeColor(0, 0, 255);
        for (const char* name : {"Img3.png", "Img4.png", "Img6.png"}) {
            // The digit in the name picks the size: entry 6 takes 4 x 4, entries 3 and 4 take 2 x
            // 2.
            const std::uint32_t side = name[3] == '6' ? 4 : 2;
            pictures::WritePictureFile(temp / set / name, pictures::Bitmap(side, side, colour));
        }
    }
    for (int run = 0; run < 5; ++run) {
        auto first =
            std::async(std::launch::async, [&] { return RunCli("import " + Quoted(work) + " " + Quoted(temp / "a")); });
        const CommandResult second = RunCli("import " + Quoted(work) + " " + Quoted(temp / "b"));
        EXPECT_EQ(first.get().status, 0);
        EXPECT_EQ(second.status, 0) << second.output;
        // Either set may win, so no colour is expected, only agreement. Entries 3 and 4 have the
        // same size and, within one set, the same colour, so their files are equal byte for byte
        // unless the sets were mixed.
        const Bytes three = ReadFile(work / "Img3.c10");
        EXPECT_EQ(ReadFile(work / "Img4.c10"), three) << run;  // both from one set
        // Entry 6 is larger and its file cannot be compared whole, so a single byte is.
        EXPECT_EQ(ReadFile(work / "Img6.c10")[3], three[3]) << run;
    }
}
