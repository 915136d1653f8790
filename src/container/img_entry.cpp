/*
 * Converts whole tables between record vectors and packed bytes, leaving the layout of each record
 * to the inline readers and writers, so that both directions agree on it.
 */
#include "img_entry.h"

namespace container {

std::vector<std::uint8_t> SerializeImgTable(std::span<const TImgEntry> entries) {
    std::vector<std::uint8_t> bytes(entries.size() * kEntrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) WriteImgEntry(&bytes[i * kEntrySize], entries[i]);
    return bytes;
}

std::vector<std::uint8_t> SerializeScndTable(std::span<const TScndEntry> records) {
    std::vector<std::uint8_t> bytes(records.size() * kEntrySize);
    for (std::size_t i = 0; i < records.size(); ++i) WriteScndEntry(&bytes[i * kEntrySize], records[i]);
    return bytes;
}

std::vector<TImgEntry> ParseImgTable(std::span<const std::uint8_t> bytes) {
    // The division drops a tail shorter than one record: 20 bytes give 2 entries and the last 4
    // bytes are ignored.
    std::vector<TImgEntry> entries(bytes.size() / kEntrySize);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = ReadImgEntry(&bytes[i * kEntrySize]);
    return entries;
}

std::vector<TScndEntry> ParseScndTable(std::span<const std::uint8_t> bytes) {
    std::vector<TScndEntry> records(bytes.size() / kEntrySize);
    for (std::size_t i = 0; i < records.size(); ++i) records[i] = ReadScndEntry(&bytes[i * kEntrySize]);
    return records;
}

}  // namespace container
