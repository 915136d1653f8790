#include "table_extent.h"

#include "firmware_bytes.h"
#include "rounding.h"

namespace container {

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

std::uint32_t SecondTableLength(std::span<const TImgEntry> entries, std::uint32_t tableEnd,
                                std::uint32_t loadAddress) {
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

}  // namespace container
