/*
 * Holds a work directory under a lock and changes its pictures as one batch. Holding goes in a
 * fixed order: the folder is locked, swept if it is to be written, listed, and its table read, so
 * listing and table describe a folder no other holder of the lock is rewriting. Put and Replace
 * both return the bytes found on the disk and stage the new ones; the targets stay as they are
 * until Commit.
 */
#include "work_directory_edit.h"

#include "codec/c10_format.h"
#include "picture_table_file.h"
#include "platform/file.h"
#include "platform/temporary_files.h"
#include "required_files.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

// A folder that is none is refused before it is locked, as a missing work
// directory is everywhere else.
const std::filesystem::path& ExistingFolder(const std::filesystem::path& directory) {
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) throw MissingFilesError(DescribeMissingFiles(directory));
    return directory;
}

}  // namespace

platform::PathLock HoldForWriting(const std::filesystem::path& directory) {
    platform::PathLock lock(directory, platform::PathLock::Mode::kExclusive);
    // A run that was writing the folder has ended once the lock is held.
    platform::SweepStaleTemporaryFiles(directory);
    return lock;
}

HeldWorkDirectory HoldWorkDirectory(const std::filesystem::path& directory, platform::PathLock::Mode mode) {
    // Only the exclusive branch sweeps: under a shared lock other readers may be at work in the
    // folder.
    platform::PathLock lock = mode == platform::PathLock::Mode::kExclusive
                                  ? HoldForWriting(ExistingFolder(directory))
                                  : platform::PathLock(ExistingFolder(directory), mode);
    platform::DirectoryListing listing = OpenWorkDirectory(directory);
    std::vector<container::TImgEntry> table = ReadPictureTable(listing);
    // The lock travels with the listing and the table, which can be relied on only while it is
    // held.
    return {std::move(lock), std::move(listing), std::move(table)};
}

WorkDirectoryEdit::WorkDirectoryEdit(const std::filesystem::path& directory)
    : held_(HoldWorkDirectory(directory, platform::PathLock::Mode::kExclusive)) {}

EntryPicture WorkDirectoryEdit::Picture(std::uint64_t index) const {
    return ReadEntryPicture(held_.listing, held_.table, index);
}

EntryReplacement WorkDirectoryEdit::Put(std::uint64_t index, ReplacementPicture picture,
                                        const ReplaceOptions& options) {
    EntryPicture current = Picture(index);
    EntryReplacement replacement = PrepareEntryReplacement(current, std::move(picture), options);
    // Moved out only after PrepareEntryReplacement has used `current`, which compares the new
    // picture with these bytes to set `unchanged`.
    replacement.before = std::move(current.bytes);
    Stage(replacement);
    return replacement;
}

void WorkDirectoryEdit::Stage(const EntryReplacement& replacement) {
    if (!replacement.unchanged) batch_.Add(replacement.target, {replacement.encoded});
}

std::vector<std::uint8_t> WorkDirectoryEdit::Replace(std::uint64_t index, std::span<const std::uint8_t> bytes) {
    const std::string name = PictureFileName(index);
    // Asked of the listing made when the edit began; the picture table is not consulted.
    if (!held_.listing.Contains(name)) throw ReplaceRefused("у записи " + std::to_string(index) + " нет картинки C10");
    const std::filesystem::path path = held_.listing.PathFor(name);
    // Read before staging, so a failed read stages nothing. These are the bytes on the disk: a
    // second Replace of one entry before Commit returns them again, not the first call's.
    std::vector<std::uint8_t> before = platform::ReadWholeFileUpTo(path, codec::kLongestC10File);
    batch_.Add(path, {bytes});
    return before;
}

void WorkDirectoryEdit::Commit() { batch_.Commit(); }

}  // namespace workdir
