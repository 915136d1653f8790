#include "firmware_assembly.h"

#include <algorithm>
#include <stdexcept>

#include "container/byte_order.h"
#include "platform/prefault.h"

namespace build {
namespace {

using namespace container;

constexpr std::uint64_t kMaxFirmwareLength = 0xFFFFFFFFu;

std::uint64_t CheckedEnd(std::uint64_t position, std::uint64_t count) {
    if (position + count > kMaxFirmwareLength) {
        throw std::runtime_error("Новый файл прошивки получается длиннее 4 ГБ: его размер не поместится в заголовок");
    }
    return position + count;
}

void Append(std::vector<std::uint8_t>& bytes, std::span<const std::uint8_t> piece) {
    bytes.insert(bytes.end(), piece.begin(), piece.end());
}

// Room for a file of the length Header.bin records, with some to spare for
// grown pictures, so the buffer is seldom moved while it fills.
std::size_t ExpectedLength(const WorkDirectoryContents& contents) {
    constexpr std::uint64_t kSpare = 1u << 20, kMostReserved = 64u << 20;
    return static_cast<std::size_t>(std::min(ReadU32(&contents.header[kSizeFieldOffset]) + kSpare, kMostReserved));
}

// Whether `item` is byte for byte the item already placed as `placed`.
bool IsPlacedItem(const WorkDirectoryItem& item, const PlacedItem& placed, const std::vector<std::uint8_t>& bytes) {
    return placed.kind == item.kind && placed.trailer == item.trailer && placed.length == item.bytes.size() &&
           std::equal(item.bytes.begin(), item.bytes.end(), bytes.begin() + static_cast<std::ptrdiff_t>(placed.offset));
}

}  // namespace

std::uint64_t ItemPlacer::Place(std::uint64_t length) {
    if (position_ <= tableOffset_ && tableOffset_ < position_ + length) position_ = tableRegionEnd_;
    const std::uint64_t offset = position_;
    position_ = CheckedEnd(position_, length);
    return offset;
}

std::uint64_t TableRegionEnd(const WorkDirectoryContents& contents) {
    const std::uint64_t tablesLength =
        contents.entries.size() * kEntrySize +
        (contents.secondTable.empty() ? kEmptySecondTableGap : contents.secondTable.size());
    return CheckedEnd(contents.info.TableOffset, tablesLength);
}

AssembledFirmware AssembleFirmware(const WorkDirectoryContents& contents, const ItemSource& itemOf) {
    const std::uint64_t tableOffset = contents.info.TableOffset;
    ItemPlacer placer(tableOffset, TableRegionEnd(contents));

    AssembledFirmware firmware;
    firmware.entries = contents.entries;
    firmware.items.resize(contents.entries.size());
    std::vector<std::uint8_t>& bytes = firmware.bytes;
    bytes.reserve(ExpectedLength(contents));
    platform::PrefaultForWriting(bytes.data(), bytes.capacity());
    bytes.assign(contents.header.begin(), contents.header.end());
    SharedItems shared;
    for (std::size_t index = 0; index < firmware.entries.size(); ++index) {
        const auto item = itemOf(index);
        TImgEntry& entry = firmware.entries[index];
        if (!entry.HasItem()) continue;
        if (!item) {
            firmware.entriesWithoutItem.push_back(index);
            continue;
        }
        const std::uint32_t tableAddress = entry.Address;
        const auto earlier = shared.Find(
            tableAddress, [&](std::size_t placed) { return IsPlacedItem(*item, *firmware.items[placed], bytes); });
        if (earlier) {
            entry.Address = firmware.entries[*earlier].Address;
            firmware.items[index] = firmware.items[*earlier];
            continue;
        }
        const std::uint64_t offset = placer.Place(item->bytes.size());
        bytes.resize(offset, 0);  // the zeros in front of the tables, when the item moved behind them
        Append(bytes, item->bytes);
        entry.Address = static_cast<std::uint32_t>(offset) + contents.info.LoadAddress;
        firmware.items[index] = PlacedItem{item->kind, offset, item->bytes.size(), item->trailer};
        shared.Remember(tableAddress, index);
    }

    const std::uint64_t footerOffset = placer.FooterOffset();
    CheckedEnd(footerOffset, kFooterSize);
    bytes.resize(footerOffset, 0);
    Append(bytes, contents.footer);

    // The header's size field, then both tables at T (which may overwrite
    // part of the header or items when T points there).
    WriteU32(&bytes[kSizeFieldOffset], static_cast<std::uint32_t>(bytes.size()));
    const std::vector<std::uint8_t> table = SerializeImgTable(firmware.entries);
    std::copy(table.begin(), table.end(), bytes.begin() + static_cast<std::ptrdiff_t>(tableOffset));
    const auto secondTableAt = bytes.begin() + static_cast<std::ptrdiff_t>(tableOffset + table.size());
    if (contents.secondTable.empty()) {
        std::fill_n(secondTableAt, kEmptySecondTableGap, 0);
    } else {
        std::copy(contents.secondTable.begin(), contents.secondTable.end(), secondTableAt);
    }
    return firmware;
}

}  // namespace build
