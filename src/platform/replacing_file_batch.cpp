#include "replacing_file_batch.h"

#include <set>

#include "file.h"

#ifdef __linux__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform {
namespace {

// Flushes everything written to the file systems of `directories`: one
// syncfs() per file system on Linux, a full sync elsewhere.
void SyncFileSystems(const std::set<std::filesystem::path>& directories) {
#ifdef __linux__
    for (const auto& directory : directories) {
        const int fd = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        syncfs(fd);
        close(fd);
    }
#elif !defined(_WIN32)
    (void)directories;
    sync();
#else
    (void)directories;
#endif
}

}  // namespace

void ReplacingFileBatch::Add(const std::filesystem::path& target,
                             std::initializer_list<std::span<const std::uint8_t>> pieces) {
    auto file = std::make_unique<ReplacingFile>(target);
    for (const auto& piece : pieces) file->file().Write(piece);
    file->CloseWithoutSync();
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(file));
}

void ReplacingFileBatch::Commit() {
    std::lock_guard lock(mutex_);
    std::set<std::filesystem::path> directories;
    for (const auto& file : files_) directories.insert(file->target().parent_path());
    SyncFileSystems(directories);
    for (const auto& file : files_) file->MoveOverTarget();
    for (const auto& directory : directories) SyncDirectory(directory);
    files_.clear();
}

}  // namespace platform
