/*
 * Finds where two tables without a stored count end. The picture table is read entry by entry
 * until one is not acceptable. The second table's length is then inferred from the distance
 * between the table end and the entries' items, with a fallback bounded by the footer when that
 * count does not fit the file. The fallback needs the same entries and table end as the first
 * attempt.
 */
#include "table_extent.h"

#include <stdexcept>
#include <string>

#include "firmware_bytes.h"
#include "rounding.h"

namespace container {
namespace {

// The fallback end of a second table that would run past the file: the
// nearest entry offset behind the table end and at or before the footer's
// start, or the footer's start itself.
std::uint64_t NearestItemUpToFooter(std::span<const TImgEntry> entries, std::uint64_t tableEnd,
                                    std::uint64_t footerStart, std::uint32_t loadAddress) {
    std::uint64_t nearest = footerStart;
    for (const TImgEntry& entry : entries) {
        const std::uint32_t offset = entry.Address - loadAddress;
        if (offset > tableEnd && offset < nearest) nearest = offset;
    }
    return nearest;
}

}  // namespace

std::vector<TImgEntry> ReadPictureTable(const FirmwareReader& file, std::uint32_t tableOffset,
                                        std::uint32_t loadAddress, const std::function<bool()>& stopRequested) {
    std::vector<TImgEntry> entries{ReadImgEntry(file.Bytes(tableOffset, kEntrySize).data())};
    for (std::uint64_t position = std::uint64_t{tableOffset} + kEntrySize;; position += kEntrySize) {
        if (stopRequested && stopRequested()) break;
        const TImgEntry entry = ReadImgEntry(file.Bytes(position, kEntrySize).data());
        if (!IsAcceptableEntry(entry, loadAddress)) break;
        // Tested after acceptability, so a table of exactly the greatest size still passes when an
        // unacceptable entry follows it.
        if (entries.size() == kMostTableEntries) {
            throw std::runtime_error("Таблица картинок длиннее " + std::to_string(kMostTableEntries) + " записей");
        }
        entries.push_back(entry);
    }
    return entries;
}

std::uint32_t SecondTableLength(std::span<const TImgEntry> entries, std::uint32_t tableEnd, std::uint32_t loadAddress) {
    std::uint32_t smallest = kUnboundedLength;
    for (const TImgEntry& entry : entries) {
        // Unsigned wrap-around sorts out items before the table end: with the end at 0x200, an
        // item at offset 0x100 gives 0xFFFFFF00 and loses to one at 0x240, which gives 0x40.
        const std::uint32_t distance = entry.Address - loadAddress - tableEnd;
        if (distance != 0 && distance < smallest) smallest = distance;
    }
    return smallest;
}

std::uint64_t SecondTableRecordCount(std::uint32_t lengthInBytes) {
    return DivideRoundHalfEven(lengthInBytes, kEntrySize);
}

std::uint64_t SecondTableRecords(const FirmwareReader& file, std::span<const TImgEntry> entries, std::uint32_t tableEnd,
                                 std::uint32_t loadAddress) {
    const std::uint64_t roomBehindTable = file.size() > tableEnd ? file.size() - tableEnd : 0;
    const std::uint64_t records = SecondTableRecordCount(SecondTableLength(entries, tableEnd, loadAddress));
    if (records <= roomBehindTable / kEntrySize) return records;
    const std::uint64_t footerStart = file.size() >= kFooterSize ? file.size() - kFooterSize : 0;
    const std::uint64_t end = NearestItemUpToFooter(entries, tableEnd, footerStart, loadAddress);
    // Rounding up adds at most 4 bytes, less than the 6-byte footer, so the records still fit in
    // the file: a distance of 28 bytes gives 4 records, 32 bytes.
    return end > tableEnd ? DivideRoundHalfEven(end - tableEnd, kEntrySize) : 0;
}

}  // namespace container
