#include "firmware_assembly.h"

#include <stdexcept>

#include "container/byte_order.h"
#include "platform/file.h"

namespace build {
namespace {

using namespace container;

std::uint64_t CheckedEnd(std::uint64_t position, std::uint64_t count) {
    if (position + count > kLongestFirmware) {
        throw std::runtime_error("Новый файл прошивки получается длиннее 4 ГБ: его размер не поместится в заголовок");
    }
    return position + count;
}

// Whether `item` is byte for byte the item already placed as `placed`,
// read back from the new file.
bool IsPlacedItem(const WorkDirectoryItem& item, const PlacedItem& placed, platform::File& out) {
    if (placed.kind != item.kind || placed.trailer != item.trailer || placed.length != item.length) return false;
    bool same = true;
    std::uint64_t at = placed.offset;
    std::vector<std::uint8_t> written;
    workdir::ForEachItemPiece(item, [&](std::span<const std::uint8_t> piece) {
        if (!same) return;
        written.resize(piece.size());
        out.ReadExactAt(at, written.data(), written.size());
        same = std::equal(piece.begin(), piece.end(), written.begin());
        at += piece.size();
    });
    return same;
}

// Fills [from, to) of the new file with the gap byte, a piece at a time
// (only the tail of a gap longer than kLongestFilledGap).
void FillGap(std::uint64_t from, std::uint64_t to, platform::File& out) {
    if (to > from && to - from > kLongestFilledGap) from = to - kFilledTailOfLongGap;
    constexpr std::uint64_t kPiece = 64 * 1024;
    const std::vector<std::uint8_t> fill(std::min(kPiece, to > from ? to - from : 0), kGapFillByte);
    for (std::uint64_t at = from; at < to; at += kPiece) {
        out.WriteAt(at, std::span(fill.data(), std::min(kPiece, to - at)));
    }
}

// Writes the item at `offset` of the new file, piece by piece.
void WriteItem(const WorkDirectoryItem& item, std::uint64_t offset, platform::File& out) {
    workdir::ForEachItemPiece(item, [&](std::span<const std::uint8_t> piece) {
        out.WriteAt(offset, piece);
        offset += piece.size();
    });
}

// The picture table with its new Address values at T, then the second table
// (or the zero bytes that stand for an empty one).
void WriteTables(const WorkDirectoryContents& contents, const std::vector<TImgEntry>& entries, platform::File& out) {
    const std::uint64_t tableOffset = contents.info.TableOffset;
    const std::vector<std::uint8_t> table = SerializeImgTable(entries);
    out.WriteAt(tableOffset, table);
    std::uint64_t at = tableOffset + table.size();
    if (contents.secondTableLength == 0) {
        const std::array<std::uint8_t, kEmptySecondTableGap> zeros{};
        out.WriteAt(at, zeros);
        return;
    }
    platform::ReadFileInPieces(contents.secondTablePath, 0, contents.secondTableLength,
                               [&](std::span<const std::uint8_t> piece) {
                                   out.WriteAt(at, piece);
                                   at += piece.size();
                               });
}

}  // namespace

std::uint64_t ItemPlacer::Place(std::uint64_t length) {
    if (position_ <= tableOffset_ && tableOffset_ < position_ + length) position_ = tableRegionEnd_;
    const std::uint64_t offset = position_;
    position_ = CheckedEnd(position_, length);
    if (position_ <= tableOffset_) frontItemsEnd_ = position_;
    return offset;
}

std::uint64_t TableRegionEnd(std::uint64_t tableOffset, std::uint64_t entries, std::uint64_t secondTableLength) {
    const std::uint64_t tablesLength =
        entries * kEntrySize + (secondTableLength == 0 ? kEmptySecondTableGap : secondTableLength);
    return CheckedEnd(tableOffset, tablesLength);
}

AssembledFirmware AssembleFirmware(const WorkDirectoryContents& contents, const ItemSource& itemOf,
                                   platform::File& out) {
    const std::uint64_t tableOffset = contents.info.TableOffset;
    ItemPlacer placer(tableOffset, TableRegionEnd(tableOffset, contents.entries.size(), contents.secondTableLength));

    AssembledFirmware firmware;
    firmware.entries = contents.entries;
    firmware.items.resize(contents.entries.size());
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
            tableAddress, [&](std::size_t placed) { return IsPlacedItem(*item, *firmware.items[placed], out); });
        if (earlier) {
            entry.Address = firmware.entries[*earlier].Address;
            firmware.items[index] = firmware.items[*earlier];
            continue;
        }
        const std::uint64_t offset = placer.Place(item->length);
        WriteItem(*item, offset, out);
        entry.Address = static_cast<std::uint32_t>(offset) + contents.info.LoadAddress;
        firmware.items[index] = PlacedItem{item->kind, offset, item->length, item->trailer};
        shared.Remember(tableAddress, index);
    }

    firmware.gapStart = placer.FrontItemsEnd();
    FillGap(firmware.gapStart, tableOffset, out);
    const std::uint64_t footerOffset = placer.FooterOffset();
    firmware.length = CheckedEnd(footerOffset, kFooterSize);
    out.WriteAt(footerOffset, contents.footer);

    // The header with its size field, then both tables at T (which may
    // overwrite part of the header or items when T points there).
    std::array<std::uint8_t, kHeaderSize> header = contents.header;
    WriteU32(&header[kSizeFieldOffset], static_cast<std::uint32_t>(firmware.length));
    out.WriteAt(0, header);
    WriteTables(contents, firmware.entries, out);
    return firmware;
}

}  // namespace build
