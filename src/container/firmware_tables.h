#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "firmware_bytes.h"
#include "firmware_items.h"
#include "img_entry.h"

namespace container {

// A firmware file's tables as the extent rules find them at a table offset:
//   tableOffset                 picture table, 8 bytes an entry (ReadPictureTable)
//   tableEnd = offset + 8 * N   second table, 8 bytes a record (SecondTableRecords)
// The one reader of them that the unpack, the build's check and the
// sharing's reading of an original firmware share.
struct FirmwareTables {
    std::uint32_t tableOffset = 0;
    std::uint32_t loadAddress = 0;
    std::vector<TImgEntry> entries;
    std::uint32_t tableEnd = 0;
    std::uint64_t secondTableRecords = 0;  // checked to lie within the file
    bool stopped = false;                  // reading stopped on request: entries as far as read, no second table

    // The items of the entries (FirmwareItems); the tables must outlive it.
    FirmwareItems Items(const FirmwareReader& file) const { return {file, entries, tableOffset, loadAddress}; }
};

// Reads the tables at `tableOffset`; `stopRequested` may end the reading of
// the picture table early. A table or second table that runs past the end
// of the file is a ReadBeyondEnd.
FirmwareTables ReadFirmwareTables(const FirmwareReader& file, std::uint32_t tableOffset, std::uint32_t loadAddress,
                                  const std::function<bool()>& stopRequested = {});

// The second table's records, read.
std::vector<TScndEntry> ReadSecondTable(const FirmwareReader& file, const FirmwareTables& tables);

}  // namespace container
