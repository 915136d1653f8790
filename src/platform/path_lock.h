#pragma once

#include <chrono>
#include <filesystem>
#include <stdexcept>

namespace platform {

// A command refused because another one holds the folder or file it needs:
// "Каталог work занят другой командой (pid 1234)".
class PathBusy : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An advisory lock on a work directory or a build's target, so that two
// commands never work on one at once: shared while reading, exclusive while
// writing. Nothing is left beside the folder or file: on POSIX systems it
// is flock(2) on the folder or file itself; on Windows, which locks no
// folders, a named mutex and semaphore that the folder's or file's identity
// names (its volume and file index), gone with the last process that uses
// them. A second command waits up to `patience`, then is refused with
// PathBusy, naming the holder's process id where the system tells it
// (/proc/locks). A path that does not exist is not locked (a build's new
// target). Released when the object goes.
class PathLock {
public:
    enum class Mode { kShared, kExclusive };

    static constexpr std::chrono::milliseconds kPatience{2000};

    PathLock(const std::filesystem::path& path, Mode mode, std::chrono::milliseconds patience = kPatience);
    ~PathLock();
    PathLock(PathLock&& other) noexcept;
    PathLock& operator=(PathLock&&) = delete;
    PathLock(const PathLock&) = delete;
    PathLock& operator=(const PathLock&) = delete;

private:
#ifdef _WIN32
    void Release();
    void* gate_ = nullptr;   // a mutex: held by a writer, and by a reader while it takes its slot
    void* slots_ = nullptr;  // a semaphore: one slot per reader; a writer takes them all
    long slotsHeld_ = 0;
    bool gateHeld_ = false;
#else
    int descriptor_ = -1;
#endif
};

}  // namespace platform
