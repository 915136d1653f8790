#include "work_directory_diff.h"

#include "codec/c10_format.h"
#include "container/firmware_layout.h"
#include "picture_identity.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "workdir/entry_list.h"
#include "workdir/required_files.h"

namespace sharing {
namespace {

using workdir::ListedEntry;

std::vector<std::uint8_t> ReadItemFile(const workdir::ItemFile& file) {
    const bool picture = file.kind == container::ItemKind::kPicture;
    return platform::ReadWholeFileUpTo(file.path, picture ? codec::kLongestC10File : container::kLongestFirmware);
}

// Whether entry `index` holds the same item on both sides; when both are
// pictures that differ, the change carries them.
bool SameItem(const ListedEntry& a, const ListedEntry& b, EntryChange& change) {
    if (!a.file || !b.file) return !a.file && !b.file;
    if (a.file->kind != b.file->kind) return false;
    if (a.file->kind == container::ItemKind::kRaw) {
        if (platform::FileLengthUpTo(a.file->path, container::kLongestFirmware) !=
            platform::FileLengthUpTo(b.file->path, container::kLongestFirmware)) {
            return false;
        }
        return ReadItemFile(*a.file) == ReadItemFile(*b.file);
    }
    const std::vector<std::uint8_t> bytesA = ReadItemFile(*a.file), bytesB = ReadItemFile(*b.file);
    if (bytesA == bytesB) return true;
    change.before = DecodeC10File(bytesA);
    change.after = DecodeC10File(bytesB);
    // A damaged picture is compared by its bytes, which differ.
    return change.before && change.after && SamePicture(*change.before, *change.after);
}

}  // namespace

std::vector<EntryChange> DiffWorkDirectories(const std::filesystem::path& first, const std::filesystem::path& second,
                                             bool keepPictures) {
    const platform::DirectoryListing listingA = workdir::OpenWorkDirectory(first);
    const platform::DirectoryListing listingB = workdir::OpenWorkDirectory(second);
    const platform::PathLock readingA(first, platform::PathLock::Mode::kShared);
    const platform::PathLock readingB(second, platform::PathLock::Mode::kShared);
    const std::vector<ListedEntry> a = workdir::ListEntries(listingA), b = workdir::ListEntries(listingB);
    std::vector<EntryChange> changes;
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        EntryChange change;
        change.index = index;
        if (index >= b.size()) {
            change.change = EntryChangeKind::kRemoved;
        } else if (index >= a.size()) {
            change.change = EntryChangeKind::kAdded;
        } else if (SameItem(a[index], b[index], change)) {
            continue;
        }
        if (!keepPictures || !change.before || !change.after) {
            change.before.reset();
            change.after.reset();
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

const char* ChangeName(EntryChangeKind change) {
    switch (change) {
        case EntryChangeKind::kAdded: return "added";
        case EntryChangeKind::kRemoved: return "removed";
        default: return "changed";
    }
}

}  // namespace sharing
