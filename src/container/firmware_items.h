#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "firmware_bytes.h"
#include "img_entry.h"
#include "item_extent.h"

namespace container {

enum class ItemKind {
    kPicture,  // first byte 9: a C10 picture, stored as Img<N>.c10
    kRaw,      // anything else, stored as Img<N>.bin
};

// Where the item of one entry lies in the firmware file and how many bytes
// it takes (for a picture, without the trailer the work directory adds).
struct ItemExtent {
    ItemKind kind = ItemKind::kRaw;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Finds the items of a firmware file held in memory. A picture is measured
// by its walk. A raw item reaches to the nearest entry address after it,
// but never into the table region (it stops at the table offset when it
// starts in front of it) nor into the 6-byte footer: a file whose last item
// is raw, or whose raw item lies just in front of the tables, unpacks, and
// the item does not swallow the tables.
class FirmwareItems {
public:
    FirmwareItems(const FirmwareReader& file, std::span<const TImgEntry> entries, std::uint32_t tableOffset,
                  std::uint32_t loadAddress);

    // The item of entry `index`, which must have one (non-zero sides).
    // Raises "Read beyond end of file" for an item that runs past the end,
    // and a message naming the entry for a raw item that starts in the
    // footer or behind it.
    ItemExtent Locate(std::size_t index) const;

private:
    std::uint64_t RawItemLength(std::size_t index, std::uint64_t offset) const;

    const FirmwareReader& file_;
    std::span<const TImgEntry> entries_;
    std::uint32_t tableOffset_;
    std::uint32_t loadAddress_;
    RawItemLengths rawItemLengths_;
};

}  // namespace container
