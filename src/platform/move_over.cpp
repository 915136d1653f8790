#include "move_over.h"

#ifdef _WIN32
#include <windows.h>

#include <chrono>
#include <thread>
#else
#include <cerrno>
#include <cstdio>
#endif

#include "file_error.h"

namespace platform {

#ifdef _WIN32
namespace {

constexpr int kAttempts = 10;
constexpr std::chrono::milliseconds kRetryAfter{100};

}  // namespace

// Opening the file for deletion, sharing everything, fails then.
bool HeldOpenElsewhere(const std::filesystem::path& path) {
    const HANDLE handle = CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    DWORD error = ERROR_SUCCESS;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kRetryAfter);
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return;
        error = GetLastError();
        // A program that opened the target without sharing its deletion (a
        // scanner, a reader) makes the move fail with either error while it
        // holds it: both are tried again.
        if (error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION && error != ERROR_ACCESS_DENIED) break;
    }
    if (error == ERROR_ACCESS_DENIED && HeldOpenElsewhere(to)) error = ERROR_SHARING_VIOLATION;
    ThrowWindowsError(error, to);
}
#else
bool HeldOpenElsewhere(const std::filesystem::path&) { return false; }

void MoveOver(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (std::rename(from.c_str(), to.c_str()) != 0) ThrowFileError(errno, to);
}
#endif

}  // namespace platform
