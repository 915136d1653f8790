#include "synthetic_firmware.h"

#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Palette of 16 colours, then literal-index groups of up to 63 pixels.
Bytes PictureOf(std::uint16_t side) {
    Bytes c10 = {9, 16};
    for (int k = 0; k < 16; ++k) c10.insert(c10.end(), {static_cast<std::uint8_t>(k * 16), 0x84});
    for (std::uint32_t left = std::uint32_t{side} * side; left > 0;) {
        const std::uint32_t group = left < 63 ? left : 63;
        c10.push_back(static_cast<std::uint8_t>(0x40 + group));
        for (std::uint32_t i = 0; i < group; ++i) c10.push_back(static_cast<std::uint8_t>((left + i) % 16));
        left -= group;
    }
    if (c10.size() % 2) c10.push_back(0);
    return c10;
}

}  // namespace

SyntheticFirmware MakeFirmware(std::size_t entries, std::uint16_t side, std::uint32_t rawSize, std::uint32_t gap) {
    using namespace container;
    const Bytes picture = PictureOf(side);
    Bytes rawItem(rawSize);
    for (std::uint32_t i = 0; i < rawSize; ++i) rawItem[i] = static_cast<std::uint8_t>(0x55 + i);

    SyntheticFirmware fw;
    fw.entries = entries;
    fw.bytes.assign(kHeaderSize, 0xA5);
    fw.bytes.resize(kHeaderSize + gap, 0xFF);
    std::vector<TImgEntry> table;
    auto placeItem = [&](std::size_t index) {
        // Raw items only where another item follows them directly.
        const bool raw = index % 2 == 1 && index + 1 != entries / 2 && index + 1 != entries;
        const Bytes& item = raw ? rawItem : picture;
        table.push_back({side, side, kLoadAddress + static_cast<std::uint32_t>(fw.bytes.size())});
        fw.bytes.insert(fw.bytes.end(), item.begin(), item.end());
    };
    for (std::size_t i = 0; i < entries / 2; ++i) placeItem(i);
    fw.bytes.insert(fw.bytes.end(), 8, 0xFF);  // keeps the search from starting one record early
    fw.tableOffset = static_cast<std::uint32_t>(fw.bytes.size());
    const std::size_t tableBytes = entries * kEntrySize + 2 * kEntrySize;  // entries and two second-table records
    fw.bytes.resize(fw.bytes.size() + tableBytes, 0);
    for (std::size_t i = entries / 2; i < entries; ++i) placeItem(i);
    Bytes serialized = SerializeImgTable(table);
    std::copy(serialized.begin(), serialized.end(), fw.bytes.begin() + fw.tableOffset);
    fw.bytes.insert(fw.bytes.end(), 6, 0xF0);
    WriteU32(&fw.bytes[kSizeFieldOffset], static_cast<std::uint32_t>(fw.bytes.size()));
    return fw;
}

std::vector<std::uint8_t> MakeFirmwareWithoutTable(std::uint32_t length) {
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    container::WriteU32(&bytes[container::kSizeFieldOffset], length);
    return bytes;
}

}  // namespace bench
