#include "work_directory_diff.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "codec/c10_format.h"
#include "container/firmware_layout.h"
#include "picture_identity.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "sheets/contact_sheet.h"
#include "workdir/entry_list.h"
#include "workdir/picture_table_file.h"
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

// Two pictures of differing bytes, decoded and compared; the last pair is
// kept, so that a folder of many entries showing one picture costs one
// decoding.
class PicturePairs {
public:
    explicit PicturePairs(bool wantShown) : wantShown_(wantShown) {}

    // One side: its hash and, when wanted, its picture as a sheet shows it.
    struct Side {
        std::string hash;
        pictures::Bitmap shown;
    };
    struct Pair {
        std::vector<std::uint8_t> bytesA, bytesB;
        std::optional<Side> before, after;  // nothing: it does not decode
        bool same = false;
    };
    const Pair& Compare(std::vector<std::uint8_t> bytesA, std::vector<std::uint8_t> bytesB) {
        if (last_ && last_->bytesA == bytesA && last_->bytesB == bytesB) return *last_;
        last_.reset();  // the old pair goes before the new one is decoded
        Pair pair{std::move(bytesA), std::move(bytesB), {}, {}, false};
        pair.before = Read(pair.bytesA);
        pair.after = Read(pair.bytesB);
        // A damaged picture is compared by its bytes, which differ.
        pair.same = pair.before && pair.after && pair.before->hash == pair.after->hash;
        last_ = std::move(pair);
        return *last_;
    }

private:
    // Hashed, and for the sheet decoded and reduced; the decoded picture
    // goes at once, so that only one is held at a time.
    std::optional<Side> Read(const std::vector<std::uint8_t>& bytes) const {
        std::optional<std::string> hash = PictureHashOfFile(bytes);
        if (!hash) return std::nullopt;
        Side side{std::move(*hash), {}};
        if (wantShown_) {
            const auto picture = DecodeC10File(bytes);
            side.shown = sheets::ShownPicture(picture->bitmap, picture->transparent);
        }
        return side;
    }

    bool wantShown_;
    std::optional<Pair> last_;
};

// Whether entry `index` holds the same item on both sides; two pictures
// that differ are shown to `onChangedPictures`.
bool SameItem(std::size_t index, const ListedEntry& a, const ListedEntry& b, PicturePairs& pairs,
              const ChangedPictures& onChangedPictures) {
    if (!a.file || !b.file) return !a.file && !b.file;
    if (a.file->kind != b.file->kind) return false;
    if (a.file->kind == container::ItemKind::kRaw) return SameBytes(a.file->path, b.file->path);
    auto bytesA = platform::ReadWholeFileUpTo(a.file->path, codec::kLongestC10File);
    auto bytesB = platform::ReadWholeFileUpTo(b.file->path, codec::kLongestC10File);
    if (bytesA == bytesB) return true;
    const PicturePairs::Pair& pair = pairs.Compare(std::move(bytesA), std::move(bytesB));
    if (pair.same) return true;
    if (onChangedPictures && pair.before && pair.after) onChangedPictures(index, pair.before->shown, pair.after->shown);
    return false;
}

}  // namespace

std::vector<EntryChange> DiffWorkDirectories(const std::filesystem::path& first, const std::filesystem::path& second,
                                             const ChangedPictures& onChangedPictures) {
    const platform::DirectoryListing listingA = workdir::OpenWorkDirectory(first);
    const platform::DirectoryListing listingB = workdir::OpenWorkDirectory(second);
    const platform::PathLock readingA(first, platform::PathLock::Mode::kShared);
    const platform::PathLock readingB(second, platform::PathLock::Mode::kShared);
    // The tables only; each entry's file is looked up as it comes, so that
    // memory stays flat in the number of entries.
    const std::vector<container::TImgEntry> a = workdir::ReadPictureTable(listingA);
    const std::vector<container::TImgEntry> b = workdir::ReadPictureTable(listingB);
    std::vector<EntryChange> changes;
    PicturePairs pairs(static_cast<bool>(onChangedPictures));
    for (std::size_t index = 0; index < std::max(a.size(), b.size()); ++index) {
        EntryChange change;
        change.index = index;
        if (index >= b.size()) {
            change.change = EntryChangeKind::kRemoved;
        } else if (index >= a.size()) {
            change.change = EntryChangeKind::kAdded;
        } else if (SameItem(index, {index, a[index], workdir::FindItemFile(listingA, index)},
                            {index, b[index], workdir::FindItemFile(listingB, index)}, pairs, onChangedPictures)) {
            continue;
        }
        changes.push_back(change);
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
