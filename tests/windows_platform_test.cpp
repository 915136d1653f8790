// What the platform layer does on Windows alone: files held open by another
// program, process ids that come back, the system's own error codes.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>

#include "platform/file.h"
#include "platform/file_error.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "platform/replacing_file_batch.h"
#include "platform/temporary_files.h"
#include "temp_dir.h"

using namespace platform;
using testing_support::FileErrorOf;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

namespace {

// A file held open as an editor or viewer holds it: others may read it,
// nobody may write, rename or delete it.
class HeldOpen {
public:
    explicit HeldOpen(const std::filesystem::path& path, DWORD sharing = FILE_SHARE_READ)
        : handle_(CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr)) {}
    ~HeldOpen() { CloseHandle(handle_); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A process that runs (suspended) from now until the object goes.
class RunningProcess {
public:
    RunningProcess() {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring commandLine = L"\"" + std::wstring(self) + L"\" --gtest_list_tests";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        started_ = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                  nullptr, &startup, &process_) != 0;
    }
    ~RunningProcess() {
        if (!started_) return;
        TerminateProcess(process_.hProcess, 0);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    RunningProcess(const RunningProcess&) = delete;
    RunningProcess& operator=(const RunningProcess&) = delete;
    bool started() const { return started_; }
    std::string id() const { return std::to_string(process_.dwProcessId); }

private:
    PROCESS_INFORMATION process_{};
    bool started_ = false;
};

}  // namespace

TEST(WindowsFileError, NamesTheSystemsErrors) {
    EXPECT_EQ(WindowsErrorText(ERROR_FILE_NOT_FOUND), "File not found");
    EXPECT_EQ(WindowsErrorText(ERROR_PATH_NOT_FOUND), "File not found");
    EXPECT_EQ(WindowsErrorText(ERROR_ACCESS_DENIED), "File access denied");
    EXPECT_EQ(WindowsErrorText(ERROR_SHARING_VIOLATION), kFileInUse);
    EXPECT_EQ(WindowsErrorText(ERROR_LOCK_VIOLATION), kFileInUse);
    EXPECT_EQ(WindowsErrorText(ERROR_DISK_FULL), "Disk full");
    EXPECT_EQ(WindowsErrorText(ERROR_INVALID_NAME), "Invalid filename");
    EXPECT_EQ(WindowsErrorText(ERROR_NOT_READY), "I/O error 21");
}

TEST(WindowsSharing, AFileHeldOpenElsewhereIsNamedAndKeptWhole) {
    TempDir dir;
    WriteFile(dir / "fw.bin", {1, 2, 3});
    {
        HeldOpen editor(dir / "fw.bin");
        ASSERT_TRUE(editor.ok());
        EXPECT_EQ(FileErrorOf([&] { ReplaceWholeFile(dir / "fw.bin", {std::vector<std::uint8_t>{9}}); }), kFileInUse);
        EXPECT_EQ(ReadFile(dir / "fw.bin"), (std::vector<std::uint8_t>{1, 2, 3}));
        EXPECT_EQ(testing_support::FileNames(dir.path()), std::vector<std::string>{"fw.bin"});  // no temporary left
    }
    {
        HeldOpen exclusive(dir / "fw.bin", 0);
        ASSERT_TRUE(exclusive.ok());
        EXPECT_EQ(FileErrorOf([&] { ReadWholeFile(dir / "fw.bin"); }), kFileInUse);
    }
    ReplaceWholeFile(dir / "fw.bin", {std::vector<std::uint8_t>{9}});  // let go: it works again
    EXPECT_EQ(ReadFile(dir / "fw.bin"), (std::vector<std::uint8_t>{9}));
}

TEST(WindowsSharing, ABatchWithOneTargetHeldOpenChangesNoFile) {
    TempDir dir;
    WriteFile(dir / "Img0.c10", {1});
    WriteFile(dir / "Img1.c10", {2});
    HeldOpen viewer(dir / "Img1.c10");
    ASSERT_TRUE(viewer.ok());
    ReplacingFileBatch batch;
    batch.Add(dir / "Img0.c10", {std::vector<std::uint8_t>{7}});
    batch.Add(dir / "Img1.c10", {std::vector<std::uint8_t>{8}});
    EXPECT_EQ(FileErrorOf([&] { batch.Commit(); }), kFileInUse);
    EXPECT_EQ(ReadFile(dir / "Img0.c10"), (std::vector<std::uint8_t>{1}));
    EXPECT_EQ(ReadFile(dir / "Img1.c10"), (std::vector<std::uint8_t>{2}));
}

// Windows gives an ended process's id to new processes soon: a running
// process of the id only keeps a file that it could have made.
TEST(WindowsTemporaryFiles, TheSweepTellsAReusedProcessIdByWhenTheProcessStarted) {
    TempDir dir;
    RunningProcess maker;  // started before its file was made: kept
    ASSERT_TRUE(maker.started());
    const std::string keptName = "fw.bin." + maker.id() + "-0123456789abcdef.c100pic-tmp";
    WriteFile(dir / keptName, {1});

    // Made before the process of its id started, as by an ended run whose
    // id Windows has given again: removed.
    const std::string reusedName = "fw.bin.4-00000000000000a3.c100pic-tmp";
    WriteFile(dir / reusedName, {1});
    Sleep(100);  // past the clock's steps
    RunningProcess newcomer;
    ASSERT_TRUE(newcomer.started());
    std::filesystem::rename(dir / reusedName, dir / ("fw.bin." + newcomer.id() + "-00000000000000a3.c100pic-tmp"));

    SweepStaleTemporaryFiles(dir.path());
    EXPECT_TRUE(std::filesystem::exists(dir / keptName));
    EXPECT_EQ(testing_support::FileNames(dir.path()), std::vector<std::string>{keptName});
}

// Readers share a folder, a writer has it alone; every spelling of the path
// names one lock, and nothing is left in the folder.
TEST(WindowsPathLock, ReadersShareAndAWriterIsAlone) {
    using Mode = PathLock::Mode;
    constexpr std::chrono::milliseconds kShort{100};
    TempDir dir;
    std::filesystem::create_directory(dir / "Work");
    const auto busy = [&](const std::filesystem::path& path, Mode mode) {
        try {
            PathLock lock(path, mode, kShort);
        } catch (const PathBusy& e) {
            return std::string(e.what());
        }
        return std::string("free");
    };
    {
        PathLock reader(dir / "Work", Mode::kShared, kShort);
        EXPECT_EQ(busy(dir / "work", Mode::kShared), "free");
        EXPECT_EQ(busy(dir / "WORK", Mode::kExclusive),
                  "Каталог " + (dir / "WORK").string() + " занят другой командой");
    }
    {
        PathLock writer(dir / "Work", Mode::kExclusive, kShort);
        EXPECT_NE(busy(dir / "Work", Mode::kShared), "free");
    }
    EXPECT_EQ(busy(dir / "Work", Mode::kExclusive), "free");
    EXPECT_TRUE(std::filesystem::is_empty(dir / "Work"));
}
