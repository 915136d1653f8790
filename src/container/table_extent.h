#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "firmware_bytes.h"
#include "img_entry.h"

namespace container {

// The picture table stores no count: it is the entry at `tableOffset`, taken
// whatever it holds, and every following entry up to (not including) the
// first one that is not acceptable. Its end is tableOffset + 8 * size.
// Reading stops early, with the entries read so far, when `stopRequested`
// answers true between two entries. A table of more than 65,535 entries
// (kMostTableEntries) is refused.
std::vector<TImgEntry> ReadPictureTable(const FirmwareReader& file, std::uint32_t tableOffset,
                                        std::uint32_t loadAddress, const std::function<bool()>& stopRequested = {});

// Length in bytes of the second table: the smallest non-zero
// (Address - load address - table end) mod 2^32 over all entries, that is the
// distance to the nearest item lying after the table end; 2^32 - 1 when every
// such distance is zero.
std::uint32_t SecondTableLength(std::span<const TImgEntry> entries, std::uint32_t tableEnd, std::uint32_t loadAddress);

// Records in a second table of `lengthInBytes`: length / 8 rounded to the
// nearest, halves to even (12 and 20 bytes give 2 records, 4 bytes none).
std::uint64_t SecondTableRecordCount(std::uint32_t lengthInBytes);

// The number of records of the second table of a firmware file, which
// runs from the table end on. Their count follows SecondTableLength. When a
// table of that count would run past the end of the file (an entry that
// keeps an address far behind it, or every item in front of the tables, as
// a build that fits them all there writes), it runs instead to the nearest
// entry offset behind the table end and at or before the footer's start, or
// to the footer's start when there is none; records rounded half to even.
std::uint64_t SecondTableRecords(const FirmwareReader& file, std::span<const TImgEntry> entries, std::uint32_t tableEnd,
                                 std::uint32_t loadAddress);

}  // namespace container
