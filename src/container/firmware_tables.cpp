/*
 * Locates both tables of a firmware file in a fixed order: the picture table is read first, its
 * entry count gives the table end, and that end together with the entries' addresses bounds the
 * second table.
 */
#include "firmware_tables.h"

#include "firmware_layout.h"
#include "table_extent.h"

namespace container {

FirmwareTables ReadFirmwareTables(const FirmwareReader& file, std::uint32_t tableOffset, std::uint32_t loadAddress,
                                  const std::function<bool()>& stopRequested) {
    FirmwareTables tables;
    tables.tableOffset = tableOffset;
    tables.loadAddress = loadAddress;
    tables.entries = ReadPictureTable(file, tableOffset, loadAddress, stopRequested);
    tables.tableEnd = static_cast<std::uint32_t>(tableOffset + tables.entries.size() * kEntrySize);
    // Asked again because ReadPictureTable returns a partial list without saying so; a partial
    // list would put the table end too early.
    tables.stopped = stopRequested && stopRequested();
    if (tables.stopped) return tables;
    tables.secondTableRecords = SecondTableRecords(file, tables.entries, tables.tableEnd, loadAddress);
    file.Require(tables.tableEnd, tables.secondTableRecords * kEntrySize);
    return tables;
}

std::vector<TScndEntry> ReadSecondTable(const FirmwareReader& file, const FirmwareTables& tables) {
    return ParseScndTable(file.Bytes(tables.tableEnd, tables.secondTableRecords * kEntrySize));
}

}  // namespace container
