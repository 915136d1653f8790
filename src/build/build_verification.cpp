#include "build_verification.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "container/byte_order.h"
#include "container/firmware_bytes.h"
#include "container/table_extent.h"
#include "kept_address.h"

namespace build {
namespace {

using namespace container;
using Bytes = std::span<const std::uint8_t>;

// The firmware file taken apart again, in memory.
struct Unpacked {
    WorkDirectoryContents parts;
    std::vector<std::optional<ItemExtent>> items;  // per entry with non-zero sides
};

Unpacked UnpackInMemory(Bytes file, const FirmwareInfo& info) {
    Unpacked unpacked;
    WorkDirectoryContents& parts = unpacked.parts;
    parts.info = info;
    const Bytes header = BytesAt(file, 0, kHeaderSize);
    std::copy(header.begin(), header.end(), parts.header.begin());
    const Bytes footer = BytesAt(file, file.size() - std::min<std::size_t>(file.size(), kFooterSize), kFooterSize);
    std::copy(footer.begin(), footer.end(), parts.footer.begin());
    parts.entries = ReadPictureTable(file, info.TableOffset, info.LoadAddress);
    const auto tableEnd = static_cast<std::uint32_t>(info.TableOffset + parts.entries.size() * kEntrySize);
    parts.secondTable = SerializeScndTable(ReadSecondTable(file, parts.entries, tableEnd, info.LoadAddress));

    const FirmwareItems items(file, parts.entries, info.TableOffset, info.LoadAddress);
    unpacked.items.resize(parts.entries.size());
    for (std::size_t index = 0; index < parts.entries.size(); ++index) {
        if (!parts.entries[index].HasItem()) continue;
        try {
            unpacked.items[index] = items.Locate(index);
        } catch (const std::exception& e) {
            throw std::runtime_error("запись " + std::to_string(index) + ": " + e.what());
        }
    }
    return unpacked;
}

std::string ItemFileName(ItemKind kind, std::size_t index) {
    return kind == ItemKind::kPicture ? PictureFileName(index) : RawItemFileName(index);
}

bool AllZero(Bytes bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// What differs between an item as placed and as unpacked again, or "".
std::string CompareItem(std::size_t index, const PlacedItem& placed, const ItemExtent& found, const TImgEntry& entry,
                        Bytes file) {
    const std::string name = ItemFileName(placed.kind, index);
    if (found.kind != placed.kind) return name + " распаковывается как " + ItemFileName(found.kind, index);
    if (found.offset != placed.offset) return name + " распаковывается с другого места";
    const std::string lengths = std::to_string(found.length) + " байт вместо " + std::to_string(placed.length);
    if (placed.kind == ItemKind::kPicture) {
        if (SerializeTrailer(entry.Width, entry.Height) != placed.trailer) {
            return name + ": размер картинки в его окончании не совпадает с размером " + std::to_string(entry.Width) +
                   " x " + std::to_string(entry.Height) + " в таблице картинок";
        }
        if (found.length != placed.length) return name + " распаковывается иначе: " + lengths;
        return {};
    }
    if (found.length < placed.length) return name + " распаковывается короче: " + lengths;
    if (!AllZero(file.subspan(found.offset + placed.length, found.length - placed.length))) {
        return name + " распаковывается длиннее: " + lengths;
    }
    return {};
}

std::string CompareParts(const WorkDirectoryContents& source, const WorkDirectoryContents& found) {
    auto header = found.header;
    std::copy_n(source.header.begin() + kSizeFieldOffset, 4, header.begin() + kSizeFieldOffset);
    if (header != source.header) return std::string("заголовок нового файла отличается от ") + kHeaderFileName;
    if (found.footer != source.footer) return std::string("окончание нового файла отличается от ") + kFooterFileName;
    if (found.entries.size() != source.entries.size()) {
        return "в таблице картинок нового файла " + std::to_string(found.entries.size()) + " записей, а в " +
               kImgTableFileName + " " + std::to_string(source.entries.size());
    }
    if (found.secondTable != source.secondTable) {
        return std::string("вторая таблица нового файла отличается от ") + kScndTableFileName +
               " (записей: " + std::to_string(found.secondTable.size() / kEntrySize) + " вместо " +
               std::to_string(source.secondTable.size() / kEntrySize) + ")";
    }
    return {};
}

// Whether two items that came back at one Address are one file: the same
// extent, and for pictures the same size in the table (their trailers).
bool SameItemFile(const Unpacked& unpacked, std::size_t earlier, std::size_t index) {
    const ItemExtent& a = *unpacked.items[earlier];
    const ItemExtent& b = *unpacked.items[index];
    const TImgEntry& entryA = unpacked.parts.entries[earlier];
    const TImgEntry& entryB = unpacked.parts.entries[index];
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length &&
           (a.kind == ItemKind::kRaw || (entryA.Width == entryB.Width && entryA.Height == entryB.Height));
}

// Whether assembling the unpacked file again gives the same file. Every
// byte of the new file outside the items, the header, the tables and the
// footer is a zero that the assembly wrote, and the items that came back
// cover at least the items placed. So the file comes back byte for byte
// exactly when the placement and sharing rules put every item that came
// back where it was found, and the footer at the end.
std::string FindReassemblyDifference(const Unpacked& unpacked, Bytes file) {
    ItemPlacer placer(unpacked.parts.info.TableOffset, TableRegionEnd(unpacked.parts));
    SharedItems shared;
    for (std::size_t index = 0; index < unpacked.items.size(); ++index) {
        const auto& found = unpacked.items[index];
        if (!found) continue;
        const std::uint32_t address = unpacked.parts.entries[index].Address;
        if (shared.Find(address, [&](std::size_t earlier) { return SameItemFile(unpacked, earlier, index); })) continue;
        if (placer.Place(found->length) != found->offset) {
            return "повторная сборка распакованного нового файла кладёт " + ItemFileName(found->kind, index) +
                   " на другое место";
        }
        shared.Remember(address, index);
    }
    if (placer.FooterOffset() + kFooterSize != file.size()) {
        return "повторная сборка распакованного нового файла даёт файл другой длины";
    }
    return {};
}

std::string FirstDifference(const WorkDirectoryContents& source, const AssembledFirmware& built) {
    const Bytes file = built.bytes;
    Unpacked unpacked;
    try {
        unpacked = UnpackInMemory(file, source.info);
    } catch (const std::exception& e) {
        return std::string("новый файл не распаковывается: ") + e.what();
    }
    if (std::string failure = CompareParts(source, unpacked.parts); !failure.empty()) return failure;
    for (std::size_t index = 0; index < built.items.size(); ++index) {
        const auto& placed = built.items[index];
        if (!placed) continue;
        if (!unpacked.items[index]) return ItemFileName(placed->kind, index) + " не распаковывается";
        std::string failure = CompareItem(index, *placed, *unpacked.items[index], unpacked.parts.entries[index], file);
        if (!failure.empty()) return failure;
    }
    return FindReassemblyDifference(unpacked, file);
}

}  // namespace

std::string FindVerificationFailure(const WorkDirectoryContents& source, const AssembledFirmware& built) {
    std::string difference = FirstDifference(source, built);
    if (difference.empty()) return {};
    if (built.entriesWithoutItem.empty()) return difference;
    const std::size_t index = built.entriesWithoutItem.front();
    return "запись " + std::to_string(index) + ": " +
           KeptAddressText(index, source.entries[index], source.info, built.bytes.size()) + " (" + difference + ")";
}

}  // namespace build
