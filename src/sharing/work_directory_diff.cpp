#include "work_directory_diff.h"

#include <algorithm>
#include <span>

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

// Whether two files hold the same bytes, read in pieces: raw items may be
// as long as a firmware file.
bool SameBytes(const std::filesystem::path& a, const std::filesystem::path& b) {
    const std::uint64_t length = platform::FileLengthUpTo(a, container::kLongestFirmware);
    if (length != platform::FileLengthUpTo(b, container::kLongestFirmware)) return false;
    bool same = true;
    std::uint64_t at = 0;
    platform::ReadFileInPieces(a, 0, length, [&](std::span<const std::uint8_t> piece) {
        if (same) same = std::ranges::equal(piece, platform::ReadFileAt(b, at, piece.size()));
        at += piece.size();
    });
    return same;
}

// Whether entry `index` holds the same item on both sides; when both are
// pictures that differ, the change carries them.
bool SameItem(const ListedEntry& a, const ListedEntry& b, EntryChange& change) {
    if (!a.file || !b.file) return !a.file && !b.file;
    if (a.file->kind != b.file->kind) return false;
    if (a.file->kind == container::ItemKind::kRaw) return SameBytes(a.file->path, b.file->path);
    const auto bytesA = platform::ReadWholeFileUpTo(a.file->path, codec::kLongestC10File);
    const auto bytesB = platform::ReadWholeFileUpTo(b.file->path, codec::kLongestC10File);
    if (bytesA == bytesB) return true;
    change.before = DecodeC10File(bytesA);
    change.after = DecodeC10File(bytesB);
    // A damaged picture is compared by its bytes, which differ.
    return change.before && change.after && codec::SamePicture(*change.before, *change.after);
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
