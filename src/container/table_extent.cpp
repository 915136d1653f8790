#include "table_extent.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "firmware_bytes.h"
#include "hex_text.h"
#include "rounding.h"

namespace container {
namespace {

// True when some entry's item would start behind the table end (offsets as
// plain numbers: an Address below the load address is no file offset).
bool AnyEntryBehind(std::span<const TImgEntry> entries, std::uint32_t tableEnd, std::uint32_t loadAddress) {
    return std::any_of(entries.begin(), entries.end(), [&](const TImgEntry& entry) {
        return entry.Address >= loadAddress && entry.Address - loadAddress > tableEnd;
    });
}

std::runtime_error SecondTablePastEnd(std::uint32_t tableEnd, std::uint64_t records, std::uint64_t fileLength) {
    return std::runtime_error("Вторая таблица (смещение " + HexText(tableEnd) +
                              ", записей: " + std::to_string(records) + ") выходит за конец файла (длина " +
                              std::to_string(fileLength) + " байт)");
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
    const std::uint64_t footerStart = file.size() >= kFooterSize ? file.size() - kFooterSize : 0;
    std::uint64_t records = 0;
    if (AnyEntryBehind(entries, tableEnd, loadAddress)) {
        records = SecondTableRecordCount(SecondTableLength(entries, tableEnd, loadAddress));
    } else if (footerStart > tableEnd) {
        records = DivideRoundHalfEven(footerStart - tableEnd, kEntrySize);
    }
    if (tableEnd > file.size() || records > (file.size() - tableEnd) / kEntrySize) {
        throw SecondTablePastEnd(tableEnd, records, file.size());
    }
    return ParseScndTable(BytesAt(file, tableEnd, records * kEntrySize));
}

}  // namespace container
