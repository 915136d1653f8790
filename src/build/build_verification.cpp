#include "build_verification.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "container/byte_order.h"
#include "container/firmware_tables.h"
#include "container/table_search.h"
#include "kept_address.h"
#include "platform/file.h"
#include "workdir/work_directory_files.h"

namespace build {
namespace {

using namespace container;
using Bytes = std::span<const std::uint8_t>;

// The firmware file taken apart again, as far as the check needs it.
struct Unpacked {
    FirmwareInfo info;
    std::array<std::uint8_t, kHeaderSize> header{};
    std::array<std::uint8_t, kFooterSize> footer{};
    std::vector<TImgEntry> entries;
    std::uint64_t tableEnd = 0;
    std::uint64_t secondTableRecords = 0;
    std::vector<std::optional<ItemExtent>> items;  // per entry with non-zero sides
};

Unpacked UnpackAgain(const FirmwareReader& file, const FirmwareInfo& info) {
    Unpacked unpacked;
    unpacked.info = info;
    const Bytes header = file.Bytes(0, kHeaderSize);
    std::copy(header.begin(), header.end(), unpacked.header.begin());
    const Bytes footer = file.Bytes(file.size() - std::min<std::uint64_t>(file.size(), kFooterSize), kFooterSize);
    std::copy(footer.begin(), footer.end(), unpacked.footer.begin());
    FirmwareTables tables = ReadFirmwareTables(file, info.TableOffset, info.LoadAddress);
    unpacked.tableEnd = tables.tableEnd;
    unpacked.secondTableRecords = tables.secondTableRecords;
    unpacked.entries = std::move(tables.entries);
    const FirmwareItems items(file, unpacked.entries, info.TableOffset, info.LoadAddress);
    unpacked.items.resize(unpacked.entries.size());
    for (std::size_t index = 0; index < unpacked.entries.size(); ++index) {
        if (!unpacked.entries[index].HasItem()) continue;
        try {
            unpacked.items[index] = items.Locate(index);
        } catch (const std::exception& e) {
            throw std::runtime_error("запись " + std::to_string(index) + ": " + e.what());
        }
    }
    return unpacked;
}

// Whether a range holds only what the assembly leaves in the gap: the gap
// byte, or the zeros of the hole in a very long gap.
bool AllGapFill(const FirmwareReader& file, std::uint64_t offset, std::uint64_t count) {
    bool fill = true;
    file.ForEachPiece(offset, count, [&](Bytes piece) {
        fill =
            fill && std::all_of(piece.begin(), piece.end(), [](std::uint8_t b) { return b == kGapFillByte || b == 0; });
    });
    return fill;
}

// What differs between an item as placed and as unpacked again, or "".
std::string CompareItem(std::size_t index, const PlacedItem& placed, const ItemExtent& found, const TImgEntry& entry,
                        const FirmwareReader& file) {
    const std::string name = workdir::ItemFileName(index, placed.kind);
    if (found.kind != placed.kind) return name + " распаковывается как " + workdir::ItemFileName(index, found.kind);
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
    if (!AllGapFill(file, found.offset + placed.length, found.length - placed.length)) {
        return name + " распаковывается длиннее: " + lengths;
    }
    return {};
}

// Whether the second table of the new file holds ScndTbl.bin byte for byte.
bool SameSecondTable(const WorkDirectoryContents& source, const Unpacked& found, const FirmwareReader& file) {
    bool same = true;
    std::uint64_t at = found.tableEnd;
    platform::ReadFileInPieces(source.secondTablePath, 0, source.secondTableLength, [&](Bytes piece) {
        if (same) {
            const Bytes written = file.Bytes(at, piece.size());
            same = std::equal(piece.begin(), piece.end(), written.begin());
        }
        at += piece.size();
    });
    return same;
}

std::string CompareParts(const WorkDirectoryContents& source, const Unpacked& found, const FirmwareReader& file) {
    if (!SameHeaderBesideSizeField(found.header, source.header))
        return std::string("заголовок нового файла отличается от ") + workdir::kHeaderFileName;
    if (found.footer != source.footer)
        return std::string("окончание нового файла отличается от ") + workdir::kFooterFileName;
    if (found.entries.size() != source.entries.size()) {
        return "в таблице картинок нового файла " + std::to_string(found.entries.size()) + " записей, а в " +
               workdir::kImgTableFileName + " " + std::to_string(source.entries.size());
    }
    const std::uint64_t sourceRecords = source.secondTableLength / kEntrySize;
    if (found.secondTableRecords != sourceRecords || !SameSecondTable(source, found, file)) {
        return std::string("вторая таблица нового файла отличается от ") + workdir::kScndTableFileName +
               " (записей: " + std::to_string(found.secondTableRecords) + " вместо " + std::to_string(sourceRecords) +
               ")";
    }
    return {};
}

// Whether two items that came back at one Address are one file: the same
// extent, and for pictures the same size in the table (their trailers).
bool SameItemFile(const Unpacked& unpacked, std::size_t earlier, std::size_t index) {
    const ItemExtent& a = *unpacked.items[earlier];
    const ItemExtent& b = *unpacked.items[index];
    const TImgEntry& entryA = unpacked.entries[earlier];
    const TImgEntry& entryB = unpacked.entries[index];
    return a.kind == b.kind && a.offset == b.offset && a.length == b.length &&
           (a.kind == ItemKind::kRaw || (entryA.Width == entryB.Width && entryA.Height == entryB.Height));
}

// Whether assembling the unpacked file again gives the same file. Every
// byte of the new file outside the items, the header, the tables and the
// footer is a gap byte that the assembly wrote (or a zero of the hole it
// left in a very long gap), and the items that came back
// cover at least the items placed. So the file comes back byte for byte
// exactly when the placement and sharing rules put every item that came
// back where it was found, and the footer at the end.
std::string FindReassemblyDifference(const Unpacked& unpacked, std::uint64_t fileLength) {
    ItemPlacer placer(unpacked.info.TableOffset, TableRegionEnd(unpacked.info.TableOffset, unpacked.entries.size(),
                                                                unpacked.secondTableRecords * kEntrySize));
    SharedItems shared;
    for (std::size_t index = 0; index < unpacked.items.size(); ++index) {
        const auto& found = unpacked.items[index];
        if (!found) continue;
        const std::uint32_t address = unpacked.entries[index].Address;
        if (shared.Find(address, [&](std::size_t earlier) { return SameItemFile(unpacked, earlier, index); })) continue;
        if (placer.Place(found->length) != found->offset) {
            return "повторная сборка распакованного нового файла кладёт " + workdir::ItemFileName(index, found->kind) +
                   " на другое место";
        }
        shared.Remember(address, index);
    }
    if (placer.FooterOffset() + kFooterSize != fileLength) {
        return "повторная сборка распакованного нового файла даёт файл другой длины";
    }
    return {};
}

std::string FirstDifference(const WorkDirectoryContents& source, const AssembledFirmware& built,
                            const FirmwareReader& file) {
    Unpacked unpacked;
    try {
        unpacked = UnpackAgain(file, source.info);
    } catch (const std::exception& e) {
        return std::string("новый файл не распаковывается: ") + e.what();
    }
    if (std::string failure = CompareParts(source, unpacked, file); !failure.empty()) return failure;
    for (std::size_t index = 0; index < built.items.size(); ++index) {
        const auto& placed = built.items[index];
        if (!placed) continue;
        if (!unpacked.items[index]) return workdir::ItemFileName(index, placed->kind) + " не распаковывается";
        std::string failure = CompareItem(index, *placed, *unpacked.items[index], unpacked.entries[index], file);
        if (!failure.empty()) return failure;
    }
    return FindReassemblyDifference(unpacked, file.size());
}

}  // namespace

std::optional<OtherSearchResult> FindOtherSearchResult(const FirmwareReader& newFile, const FirmwareInfo& info,
                                                       std::uint64_t gapStart) {
    // The file's bytes from `start` on, as a file of their own.
    const auto from = [&newFile](std::uint64_t start) -> ByteSource {
        return [&newFile, start](std::uint64_t offset, std::span<std::uint8_t> out) {
            std::size_t count = 0;
            const std::uint64_t at = start + offset;
            newFile.ForEachPiece(at, std::min<std::uint64_t>(out.size(), newFile.size() - at), [&](Bytes piece) {
                std::copy(piece.begin(), piece.end(), out.begin() + static_cast<std::ptrdiff_t>(count));
                count += piece.size();
            });
            return count;
        };
    };
    // The windows in front of the gap, and those that reach past its start
    // (all of them, when the gap is shorter than a window).
    const std::uint64_t table = info.TableOffset;
    const std::uint64_t front =
        std::min({gapStart + kSearchWindowSize - 2, table + kSearchWindowSize - 2, newFile.size()});
    std::optional<std::uint32_t> found = FindPictureTable(from(0), front, info.LoadAddress);
    // Then the windows from T on (even positions, as the whole search tests).
    const std::uint64_t rest = table + (table & 1);
    if (!found && rest < newFile.size()) {
        if (const auto behind = FindPictureTable(from(rest), newFile.size() - rest, info.LoadAddress)) {
            found = static_cast<std::uint32_t>(rest + *behind);
        }
    }
    if (found == info.TableOffset) return std::nullopt;
    return OtherSearchResult{found};
}

std::string FindVerificationFailure(const WorkDirectoryContents& source, const AssembledFirmware& built,
                                    const FirmwareReader& newFile) {
    std::string difference = FirstDifference(source, built, newFile);
    if (difference.empty()) return {};
    if (built.entriesWithoutItem.empty()) return difference;
    const std::size_t index = built.entriesWithoutItem.front();
    return "запись " + std::to_string(index) + ": " +
           KeptAddressText(index, source.entries[index], source.info, built.length) + " (" + difference + ")";
}

}  // namespace build
