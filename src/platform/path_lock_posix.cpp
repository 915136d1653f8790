#include "path_lock.h"

#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "directory_listing.h"

namespace platform {
namespace {

constexpr std::chrono::milliseconds kRetryEvery{25};

// The process, other than this one, that holds a flock on the file of
// `status`, as /proc/locks lists it ("1: FLOCK  ADVISORY  WRITE 6347
// fe:00:247066 0 EOF"); 0 where that cannot be told.
long LockHolder(const struct stat& status) {
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, device;
        long processId = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;  // waiters ("->") and other kinds
        if (!(fields >> advisory >> access >> processId >> device)) continue;
        unsigned major = 0, minor = 0;
        unsigned long long inode = 0;
        if (std::sscanf(device.c_str(), "%x:%x:%llu", &major, &minor, &inode) != 3) continue;
        if (major == ::major(status.st_dev) && minor == ::minor(status.st_dev) && inode == status.st_ino &&
            processId != static_cast<long>(getpid())) {
            return processId;
        }
    }
    return 0;
}

[[noreturn]] void ThrowBusy(const std::filesystem::path& path, bool folder, const struct stat& status) {
    std::string message = std::string(folder ? "Каталог " : "Файл ") + PathToUtf8(path) + " занят другой командой";
    if (const long holder = LockHolder(status); holder != 0) message += " (pid " + std::to_string(holder) + ")";
    throw PathBusy(message);
}

}  // namespace

PathLock::PathLock(const std::filesystem::path& path, Mode mode, std::chrono::milliseconds patience) {
    const int operation = (mode == Mode::kShared ? LOCK_SH : LOCK_EX) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Opened for reading only, without waiting (a FIFO) and without
        // following a link in the last place: what is locked is the path's own.
        const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return;  // nothing there yet, or nothing that can be locked: a write will say why
        struct stat status {};
        fstat(fd, &status);
        int error = flock(fd, operation) == 0 ? 0 : errno;
        while (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(kRetryEvery);
            error = flock(fd, operation) == 0 ? 0 : errno;
        }
        const bool locked = error == 0;
        if (!locked && error != EWOULDBLOCK) {  // a file system without locks
            close(fd);
            return;
        }
        if (!locked) {
            close(fd);
            ThrowBusy(path, S_ISDIR(status.st_mode), status);
        }
        // A file replaced while this one waited (a build moved its new file
        // over the target): the lock must be on what the path names now.
        struct stat now {};
        if (stat(path.c_str(), &now) == 0 && (now.st_ino != status.st_ino || now.st_dev != status.st_dev)) {
            close(fd);
            continue;
        }
        descriptor_ = fd;
        return;
    }
}

PathLock::~PathLock() {
    if (descriptor_ >= 0) close(descriptor_);  // releases the lock
}

PathLock::PathLock(PathLock&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}

}  // namespace platform
