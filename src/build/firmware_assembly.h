#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/file.h"
#include "workdir/work_directory_contents.h"

namespace build {

using workdir::WorkDirectoryContents;
using workdir::WorkDirectoryItem;

// Where the assembly put the item of one entry.
struct PlacedItem {
    container::ItemKind kind = container::ItemKind::kRaw;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    std::array<std::uint8_t, container::kTrailerSize> trailer{};  // of the Img<N>.c10 it came from
};

struct AssembledFirmware {
    std::uint64_t length = 0;                      // of the new firmware file
    std::vector<container::TImgEntry> entries;     // with their new Address values
    std::vector<std::optional<PlacedItem>> items;  // per entry; nothing where no item was placed
    // Entries with non-zero sides for which the work directory holds no
    // item file: they keep the Address that ImgTbl.bin gives.
    std::vector<std::size_t> entriesWithoutItem;
    // Where the gap in front of the tables begins (it ends at T).
    std::uint64_t gapStart = 0;
};

// The item of entry N, or nothing; asked once for every entry, in order.
using ItemSource = std::function<std::optional<WorkDirectoryItem>(std::size_t index)>;

// When the second table is empty, the table region still ends this many
// zero bytes behind the picture table: a zero Width ends the table there
// when it is read again, and the first item behind it lies 4 bytes on,
// which rounds to no second-table records.
inline constexpr std::uint64_t kEmptySecondTableGap = 4;

// The bytes between the last item in front of the tables and T hold this,
// as erased flash does (and the phone's own files have it there). Zeros
// would not do: eight zero bytes right in front of T are a window that the
// table search accepts, so the table would be found 8 bytes early.
inline constexpr std::uint8_t kGapFillByte = 0xFF;
// A gap longer than any phone's flash comes only from a table offset set far
// off by hand: there only its last 64 KiB are written (enough for the
// search, whose window is 40 bytes), the rest is left a hole, so such a
// file stays sparse on the disk.
inline constexpr std::uint64_t kLongestFilledGap = std::uint64_t{64} << 20;
inline constexpr std::uint64_t kFilledTailOfLongGap = 64 * 1024;

// The placement rule for items, in table order: back to back from offset
// 96, except that an item that would begin in front of the table region
// [T, tableRegionEnd) and reach into it moves behind the region (one that
// ends exactly at T stays in front; once past T, no item moves again).
class ItemPlacer {
public:
    ItemPlacer(std::uint64_t tableOffset, std::uint64_t tableRegionEnd)
        : tableOffset_(tableOffset), tableRegionEnd_(tableRegionEnd) {}

    // The offset of the next item of `length` bytes. Refuses an item that
    // would end past 4 GiB: the header's size field could not hold it.
    std::uint64_t Place(std::uint64_t length);
    // The footer follows the last item, and never lies inside the tables.
    std::uint64_t FooterOffset() const { return std::max(position_, tableRegionEnd_); }
    // The end of the last item placed in front of T (96 when there is none):
    // from there up to T lies the gap.
    std::uint64_t FrontItemsEnd() const { return frontItemsEnd_; }

private:
    std::uint64_t tableOffset_;
    std::uint64_t tableRegionEnd_;
    std::uint64_t position_ = container::kHeaderSize;
    std::uint64_t frontItemsEnd_ = container::kHeaderSize;
};

// The sharing rule: firmware tables let several entries point at one item.
// While items are placed in table order, an entry whose Address (as the
// table it came from holds it) equals that of an earlier placed entry, and
// whose item is byte for byte that entry's, takes that entry's place and
// gets no copy. Among several such earlier entries the first identical one
// is taken; an entry whose item differs (the user replaced one of them) is
// placed as any other.
class SharedItems {
public:
    // The earlier placed entry of `address` whose item `identical` accepts.
    template <typename Identical>
    std::optional<std::size_t> Find(std::uint32_t address, Identical identical) const {
        const auto placed = placedAt_.find(address);
        if (placed == placedAt_.end()) return std::nullopt;
        for (std::size_t earlier : placed->second) {
            if (identical(earlier)) return earlier;
        }
        return std::nullopt;
    }
    void Remember(std::uint32_t address, std::size_t index) { placedAt_[address].push_back(index); }

private:
    std::unordered_map<std::uint32_t, std::vector<std::size_t>> placedAt_;
};

// The end of the table region: T + 8n + 8m, or T + 8n + 4 when m = 0.
std::uint64_t TableRegionEnd(std::uint64_t tableOffset, std::uint64_t entries, std::uint64_t secondTableLength);

// Lays out a new firmware file in `out` (a file created for it, which it
// reads back where the sharing rule compares items):
//
//   0                 header, size field set to the file's length
//   96                the items of the entries in table order, back to back,
//                     up to the first item that would reach into the table
//                     region; 0xFF bytes from the end of the last one in
//                     front up to T (kGapFillByte)
//   T                 the picture table with new Address values, then the
//                     second table (or 4 zero bytes when it is empty)
//   T + 8n + 8m       the remaining items, back to back  (8m: 4 when m = 0)
//   max(P, T+8n+8m)   the footer (P: the end of the last item)
//
// Items and the second table are copied in pieces, so memory stays bounded
// whatever the work directory holds. T and the load address come from
// `contents.info`. An entry with no item, or with a zero side, keeps its
// Address and gets no bytes; an entry that shares an earlier entry's item
// (SharedItems) gets that entry's Address. A file that would pass 4 GiB is
// refused: its size field could not hold its length.
AssembledFirmware AssembleFirmware(const WorkDirectoryContents& contents, const ItemSource& itemOf,
                                   platform::File& out);

}  // namespace build
