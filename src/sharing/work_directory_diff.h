#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "codec/decoder.h"
#include "pictures/bitmap.h"

namespace sharing {

enum class EntryChangeKind {
    kChanged,  // in both; another picture, other raw bytes, or another kind of item
    kAdded,    // in the second folder's table only
    kRemoved,  // in the first folder's table only
};

struct EntryChange {
    std::size_t index = 0;
    EntryChangeKind change = EntryChangeKind::kChanged;
};

// Shown each changed entry that has a picture on both sides, in index
// order, with both pictures as a contact sheet shows them (at most 64
// pixels a side, transparent pixels over a checkerboard); nothing larger
// is kept, so memory does not grow with the number of entries.
using ChangedPictures =
    std::function<void(std::size_t index, const pictures::Bitmap& before, const pictures::Bitmap& after)>;

// Every entry that differs between two work directories, in index order:
// a C10 picture by its pixels and transparency (a picture encoded anew is
// no change), a raw item by its bytes, and entries that only one table
// holds. Both folders are held for reading meanwhile. Pictures are
// compared by their bytes first and decoded only where those differ, one at
// a time, by their hash (PictureHash); a pair of files of the same bytes as
// the pair before is decoded once.
std::vector<EntryChange> DiffWorkDirectories(const std::filesystem::path& first, const std::filesystem::path& second,
                                             const ChangedPictures& onChangedPictures = {});

const char* ChangeName(EntryChangeKind change);  // "changed", "added", "removed"

}  // namespace sharing
