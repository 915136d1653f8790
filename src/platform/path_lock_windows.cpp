#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "directory_listing.h"
#include "path_lock.h"

namespace platform {
namespace {

// More readers than ever run at once; a writer takes every slot.
constexpr LONG kReaderSlots = 256;
constexpr std::chrono::milliseconds kRetryEvery{25};

struct Identity {
    bool known = false;
    bool folder = false;
    std::string name;  // "<volume serial>-<file index>"
};

// What `path` is, by the file system's own numbers, so that every spelling
// of one path (case, relative, short names) names the same lock. Read
// through a handle that lets every other program do anything meanwhile.
Identity IdentityOf(const std::filesystem::path& path) {
    const HANDLE handle =
        CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    Identity identity;
    if (handle == INVALID_HANDLE_VALUE) return identity;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(handle, &information)) {
        char name[64];
        std::snprintf(name, sizeof name, "%08lx-%08lx%08lx", information.dwVolumeSerialNumber,
                      information.nFileIndexHigh, information.nFileIndexLow);
        identity = {true, (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0, name};
    }
    CloseHandle(handle);
    return identity;
}

// Waits for a mutex or a semaphore slot until `deadline`.
bool WaitUntil(HANDLE object, std::chrono::steady_clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    const DWORD result = WaitForSingleObject(object, static_cast<DWORD>(std::max<long long>(left.count(), 0)));
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;  // abandoned: its holder ended
}

[[noreturn]] void ThrowBusy(const std::filesystem::path& path, bool folder) {
    throw PathBusy(std::string(folder ? "Каталог " : "Файл ") + PathToUtf8(path) + " занят другой командой");
}

}  // namespace

PathLock::PathLock(const std::filesystem::path& path, Mode mode, std::chrono::milliseconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        const Identity identity = IdentityOf(path);
        if (!identity.known) return;  // nothing there yet: a write will say why if it fails
        const std::wstring name = L"Local\\c100pic-lock-" + std::wstring(identity.name.begin(), identity.name.end());
        gate_ = CreateMutexW(nullptr, FALSE, (name + L"-gate").c_str());
        slots_ = CreateSemaphoreW(nullptr, kReaderSlots, kReaderSlots, (name + L"-slots").c_str());
        if (gate_ == nullptr || slots_ == nullptr) {  // no named objects here: not kept apart
            Release();
            return;
        }
        // A reader takes one slot, a writer every slot, each through the
        // gate, so that a waiting writer is not overtaken by new readers.
        gateHeld_ = WaitUntil(gate_, deadline);
        const long wanted = mode == Mode::kShared ? 1 : kReaderSlots;
        while (gateHeld_ && slotsHeld_ < wanted && WaitUntil(slots_, deadline)) ++slotsHeld_;
        if (slotsHeld_ < wanted) {
            Release();
            ThrowBusy(path, identity.folder);
        }
        if (mode == Mode::kShared) {  // other readers may come in
            ReleaseMutex(gate_);
            gateHeld_ = false;
        }
        // A file replaced while this one waited (a build moved its new file
        // over the target): the lock must be on what the path names now.
        if (IdentityOf(path).name != identity.name) {
            Release();
            continue;
        }
        return;
    }
}

void PathLock::Release() {
    if (slotsHeld_ > 0) ReleaseSemaphore(slots_, slotsHeld_, nullptr);
    if (gateHeld_) ReleaseMutex(gate_);
    if (slots_ != nullptr) CloseHandle(slots_);
    if (gate_ != nullptr) CloseHandle(gate_);
    gate_ = slots_ = nullptr;
    slotsHeld_ = 0;
    gateHeld_ = false;
}

PathLock::~PathLock() { Release(); }

PathLock::PathLock(PathLock&& other) noexcept
    : gate_(std::exchange(other.gate_, nullptr)),
      slots_(std::exchange(other.slots_, nullptr)),
      slotsHeld_(std::exchange(other.slotsHeld_, 0)),
      gateHeld_(std::exchange(other.gateHeld_, false)) {}

}  // namespace platform
