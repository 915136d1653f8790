#include "replacing_file_batch.h"

#include <set>

#include "file.h"

namespace platform {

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
    for (const auto& directory : directories) SyncFileSystemOf(directory);
    for (const auto& file : files_) file->MoveOverTarget();
    for (const auto& directory : directories) SyncDirectory(directory);
    files_.clear();
}

}  // namespace platform
