#include "replacing_file_batch.h"

#include <algorithm>

#include "file_error.h"
#include "move_over.h"
#include "replacing_file.h"
#include "tasks_on_threads.h"

namespace platform {

namespace {

// Moving a file over an old one frees the old one, which can wait on the
// disk (a file system that discards freed blocks at once; a move written
// through on Windows): a batch that replaces many files moves them several
// at a time, so that those waits overlap. (Moves to new names wait on
// nothing: on more threads they would only queue for the folder.) Their
// order never mattered: until the folders are flushed a power cut may keep
// any of them old.
constexpr std::size_t kMovingThreads = 8;
constexpr std::size_t kReplacedFilesPerMovingThread = 64;

}  // namespace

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
    const bool replaces = CheckTargetWritable(target);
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
    if (replaces) ++replacedFiles_;
}

void ReplacingFileBatch::Commit() {
    std::lock_guard lock(mutex_);
    // A target held open by another program (Windows) is refused before any
    // file moves, so that the folder is not left half old, half new.
    for (const StagedFile& file : files_) {
        if (HeldOpenElsewhere(file.Target())) throw FileError(kFileInUse, file.Target());
    }
    for (const auto& [folder, staging] : stagingFolders_) SyncFileSystemOf(staging->path());
    RunOnThreads(files_.size(), std::min(kMovingThreads, 1 + replacedFiles_ / kReplacedFilesPerMovingThread),
                 [this](std::size_t i) { MoveOver(files_[i].Staged(), files_[i].Target()); });
    for (const auto& [folder, staging] : stagingFolders_) SyncDirectory(folder);
    files_.clear();
    replacedFiles_ = 0;
    stagingFolders_.clear();  // each folder empty now, and removed
}

}  // namespace platform
