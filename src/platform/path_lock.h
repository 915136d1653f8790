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

// An advisory lock (flock) on a work directory or a build's target, so that
// two commands never work on one at once: shared while reading, exclusive
// while writing. The folder or file itself is locked, so nothing is left
// beside it. A second command waits up to `patience`, then is refused with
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
    int descriptor_ = -1;
};

}  // namespace platform
