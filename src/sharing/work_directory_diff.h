#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "codec/decoder.h"

namespace sharing {

enum class EntryChangeKind {
    kChanged,  // in both; another picture, other raw bytes, or another kind of item
    kAdded,    // in the second folder's table only
    kRemoved,  // in the first folder's table only
};

struct EntryChange {
    std::size_t index = 0;
    EntryChangeKind change = EntryChangeKind::kChanged;
    // The pictures of a changed entry that has one on both sides, for a
    // before/after sheet.
    std::optional<codec::DecodedPicture> before;
    std::optional<codec::DecodedPicture> after;
};

// Every entry that differs between two work directories, in index order:
// a C10 picture by its pixels and transparency (a picture encoded anew is
// no change), a raw item by its bytes, and entries that only one table
// holds. Both folders are held for reading meanwhile. The changed pictures
// are kept only when asked for.
std::vector<EntryChange> DiffWorkDirectories(const std::filesystem::path& first, const std::filesystem::path& second,
                                             bool keepPictures = false);

const char* ChangeName(EntryChangeKind change);  // "changed", "added", "removed"

}  // namespace sharing
