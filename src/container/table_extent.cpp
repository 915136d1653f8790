#include "table_extent.h"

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

std::vector<TImgEntry> ReadPictureTable(std::span<const std::uint8_t> file, std::uint32_t tableOffset,
                                        std::uint32_t loadAddress, const std::function<bool()>& stopRequested) {
    std::vector<TImgEntry> entries{ReadImgEntry(BytesAt(file, tableOffset, kEntrySize).data())};
    for (std::uint64_t position = std::uint64_t{tableOffset} + kEntrySize;; position += kEntrySize) {
        if (stopRequested && stopRequested()) break;
        const TImgEntry entry = ReadImgEntry(BytesAt(file, position, kEntrySize).data());
        if (!IsAcceptableEntry(entry, loadAddress)) break;
        entries.push_back(entry);
    }
    return entries;
}

std::uint32_t SecondTableLength(std::span<const TImgEntry> entries, std::uint32_t tableEnd, std::uint32_t loadAddress) {
    std::uint32_t smallest = kUnboundedLength;
    for (const TImgEntry& entry : entries) {
        const std::uint32_t distance = entry.Address - loadAddress - tableEnd;
        if (distance != 0 && distance < smallest) smallest = distance;
    }
    return smallest;
}

std::uint64_t SecondTableRecordCount(std::uint32_t lengthInBytes) {
    return DivideRoundHalfEven(lengthInBytes, kEntrySize);
}

std::vector<TScndEntry> ReadSecondTable(std::span<const std::uint8_t> file, std::span<const TImgEntry> entries,
                                        std::uint32_t tableEnd, std::uint32_t loadAddress) {
    const std::uint64_t roomBehindTable = file.size() > tableEnd ? file.size() - tableEnd : 0;
    std::uint64_t records = SecondTableRecordCount(SecondTableLength(entries, tableEnd, loadAddress));
    if (records > roomBehindTable / kEntrySize) {
        const std::uint64_t footerStart = file.size() >= kFooterSize ? file.size() - kFooterSize : 0;
        const std::uint64_t end = NearestItemUpToFooter(entries, tableEnd, footerStart, loadAddress);
        records = end > tableEnd ? DivideRoundHalfEven(end - tableEnd, kEntrySize) : 0;
    }
    return ParseScndTable(BytesAt(file, tableEnd, records * kEntrySize));
}

}  // namespace container
