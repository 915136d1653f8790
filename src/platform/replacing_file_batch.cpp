#include "replacing_file_batch.h"

#include "file_error.h"
#include "move_over.h"
#include "replacing_file.h"

namespace platform {

ReplacingFileBatch::StagedFile ReplacingFileBatch::StageFor(const std::filesystem::path& target) {
    const auto [entry, added] = stagingFolders_.try_emplace(target.parent_path());
    if (!entry->second) entry->second = std::make_unique<StagingFolder>(entry->first);
    return {&entry->first, entry->second.get(), entry->second->NewFileNumber(), target.filename()};
}

void ReplacingFileBatch::Add(const std::filesystem::path& target,
                             std::initializer_list<std::span<const std::uint8_t>> pieces) {
    Add(target, [&pieces](File& file) {
        for (const auto& piece : pieces) file.Write(piece);
    });
}

void ReplacingFileBatch::Add(const std::filesystem::path& target, const std::function<void(File& file)>& write) {
    CheckTargetWritable(target);
    StagedFile staged;
    {
        std::lock_guard lock(mutex_);
        staged = StageFor(target);
    }
    File file = File::CreateNew(staged.Staged(), target);
    write(file);
    // Where the file system cannot be flushed in one go, each file is.
    if (!kFileSystemFlushesAtOnce) file.Sync();
    file.Close();
    std::lock_guard lock(mutex_);
    files_.push_back(std::move(staged));
}

void ReplacingFileBatch::Commit() {
    std::lock_guard lock(mutex_);
    // A target held open by another program (Windows) is refused before any
    // file moves, so that the folder is not left half old, half new.
    for (const StagedFile& file : files_) {
        if (HeldOpenElsewhere(file.Target())) throw FileError(kFileInUse, file.Target());
    }
    for (const auto& [folder, staging] : stagingFolders_) SyncFileSystemOf(staging->path());
    for (const StagedFile& file : files_) MoveOver(file.Staged(), file.Target());
    for (const auto& [folder, staging] : stagingFolders_) SyncDirectory(folder);
    files_.clear();
    stagingFolders_.clear();  // each folder empty now, and removed
}

}  // namespace platform
