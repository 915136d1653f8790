/*
 * Swaps new contents in for a target file by writing a temporary one and renaming it. The
 * constructor checks the target and creates the temporary, callers write through file(), and a
 * commit flushes, closes and moves it. The committed_ flag, set by the move, tells the destructor
 * whether a temporary is left to remove.
 */
#include "replacing_file.h"

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "file_error.h"
#include "move_over.h"
#include "temporary_files.h"

namespace platform {

bool CheckTargetWritable(const std::filesystem::path& target) {
#ifdef _WIN32
    const int status = _waccess(target.c_str(), 2);
#else
    const int status = access(target.c_str(), W_OK);
#endif
    if (status != 0 && errno != ENOENT) ThrowFileError(errno, target);
    // Only ENOENT gets here with a nonzero status, so false means there is no target yet.
    return status == 0;
}

ReplacingFile::ReplacingFile(std::filesystem::path target) : target_(std::move(target)) {
    // Checked before the temporary exists: a constructor that throws never reaches the
    // destructor's cleanup.
    CheckTargetWritable(target_);
    temporary_ = TemporaryNameFor(target_);
    file_ = File::CreateNew(temporary_, target_);
}

ReplacingFile::~ReplacingFile() {
    if (committed_) return;
    file_ = File();  // closes, ignoring errors
    std::error_code ignored;
    std::filesystem::remove(temporary_, ignored);
}

void ReplacingFile::Commit() {
    // Data is flushed before the rename, and the folder after it, since the rename is a change to
    // the folder.
    CloseDurably();
    MoveOverTarget();
    SyncDirectory(target_.parent_path());
}

void ReplacingFile::CloseDurably() {
    // CommitKeepingBackup closes the file before Commit comes here again, so a closed file is not
    // flushed.
    if (file_.IsOpen()) file_.Sync();
    file_.Close();
}

void ReplacingFile::MoveOverTarget() {
    MoveOver(temporary_, target_);
    // Set only after the move succeeds; if it throws, the destructor still removes the temporary.
    committed_ = true;
}

bool ReplacingFile::CommitKeepingBackup(const std::filesystem::path& backup) {
    std::error_code error;
    // symlink_status does not follow links, so even a dangling link named backup counts as
    // existing.
    bool made = std::filesystem::is_regular_file(target_, error) &&
                std::filesystem::symlink_status(backup, error).type() == std::filesystem::file_type::not_found;
    if (made) {
        // Done first, so that a failed flush throws before any backup is made.
        CloseDurably();
        std::filesystem::create_hard_link(target_, backup, error);
        // A backup that another run made meanwhile stays as it is; else,
        // where no link can be made, a copy.
        if (error && std::filesystem::symlink_status(backup, error).type() != std::filesystem::file_type::not_found) {
            made = false;
        } else if (error) {
            ReplacingFile copy(backup);
            copy.file().Write(ReadWholeFile(target_));
            copy.Commit();
        }
    }
    try {
        Commit();
    } catch (...) {
        // The target stays as it was (held by another program, say): the
        // backup made of it for this change goes again.
        if (made) std::filesystem::remove(backup, error);
        throw;
    }
    return made;
}

void ReplaceWholeFile(const std::filesystem::path& target,
                      std::initializer_list<std::span<const std::uint8_t>> pieces) {
    ReplacingFile output(target);
    for (const auto& piece : pieces) output.file().Write(piece);
    output.Commit();
}

}  // namespace platform
