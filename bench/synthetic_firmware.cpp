/*
 * Builds firmware images in memory, the same bytes for the same arguments. Layout places the
 * items, the table and the size field, and asks a callback for the bytes of each item.
 * MakeFirmware answers with one shared picture and one shared raw item, MakeTextFirmware with new
 * ones seeded by the item's index. MakeFirmwareWithoutTable skips Layout and fills the file with
 * pseudo-random bytes.
 */
#include "synthetic_firmware.h"

#include <functional>
#include <string>

#include "container/byte_order.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"

namespace bench {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Palette of 16 colours, then literal-index groups of up to 63 pixels;
// `seed` varies the colours and the pixels.
Bytes PictureOf(std::uint16_t side, std::uint32_t seed = 0) {
    // Side 16 gives 2 + 32 bytes of header and palette, then 256 pixels in four groups of 63 and
    // one of 4, each led by its own byte: 295 bytes, padded to 296.
    Bytes c10 = {9, 16};
    for (std::uint32_t k = 0; k < 16; ++k) c10.insert(c10.end(), {static_cast<std::uint8_t>(k * 16 + seed), 0x84});
    for (std::uint32_t left = std::uint32_t{side} * side; left > 0;) {
        const std::uint32_t group = left < 63 ? left : 63;
        c10.push_back(static_cast<std::uint8_t>(0x40 + group));
        for (std::uint32_t i = 0; i < group; ++i) {
            // The seed sets both the step between neighbouring pixels (1 to 7) and a shift; % 16
            // keeps the index inside the palette.
            c10.push_back(static_cast<std::uint8_t>((left + i * (1 + seed % 7) + seed / 7) % 16));
        }
        left -= group;
    }
    if (c10.size() % 2) c10.push_back(0);
    return c10;
}

// `size` bytes of text: words of a small vocabulary in a pseudo-random
// order of its own for each `seed`, as menus and messages repeat them.
Bytes TextOf(std::uint32_t size, std::uint32_t seed) {
    static constexpr const char* kWords[] = {
        "Menu",     "Settings", "Phone",  "book",   "Messages", "Call",    "register", "Sound",  "Display", "Options",
        "Select",   "Back",     "Exit",   "Save",   "Delete",   "Edit",    "Name",     "Number", "Missed",  "calls",
        "Received", "Dialled",  "Inbox",  "Outbox", "Ringtone", "Volume",  "Alarm",    "Clock",  "Date",    "Time",
        "Language", "Security", "PIN",    "code",   "Network",  "Service", "Games",    "Fun",    "Box",     "Wallpaper",
        "Welcome",  "message",  "Memory", "full",   "Please",   "wait",    "Enter",    "new",    "Yes",     "No",
        "OK",       "Cancel",   "Search", "Voice",  "mail",     "Profile",
    };
    constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];
    Bytes text;
    // The loop passes `size` by at most 9 bytes (the longest word and its separator), so the text
    // never reallocates.
    text.reserve(size + 16);
    std::uint32_t state = seed * 2654435761u + 1;
    while (text.size() < size) {
        state = state * 1103515245 + 12345;
        const char* word = kWords[(state >> 16) % kWordCount];
        text.insert(text.end(), word, word + std::char_traits<char>::length(word));
        text.push_back((state >> 8) % 5 == 0 ? 0 : ' ');
    }
    // Cuts the overshoot, possibly in the middle of a word.
    text.resize(size);
    return text;
}

using ItemBytes = std::function<Bytes(std::size_t index, bool raw)>;

// The file grows strictly from front to back, so its current size is the offset of whatever comes
// next.
SyntheticFirmware Layout(std::size_t entries, std::uint16_t side, std::uint32_t gap, const ItemBytes& itemBytes) {
    using namespace container;

    SyntheticFirmware fw;
    fw.entries = entries;
    fw.bytes.assign(kHeaderSize, 0xA5);
    fw.bytes.resize(kHeaderSize + gap, 0xFF);
    std::vector<TImgEntry> table;
    auto placeItem = [&](std::size_t index) {
        // Raw items only where another item follows them directly.
        const bool raw = index % 2 == 1 && index + 1 != entries / 2 && index + 1 != entries;
        // With 8 entries, items 1 and 5 are raw; 3 and 7 end their halves and so are pictures.
        const Bytes item = itemBytes(index, raw);
        // The address must be taken before the insert, while the size still marks the item's
        // start.
        table.push_back({side, side, kLoadAddress + static_cast<std::uint32_t>(fw.bytes.size())});
        fw.bytes.insert(fw.bytes.end(), item.begin(), item.end());
    };
    for (std::size_t i = 0; i < entries / 2; ++i) placeItem(i);
    fw.bytes.insert(fw.bytes.end(), 8, 0xFF);  // keeps the search from starting one record early
    fw.tableOffset = static_cast<std::uint32_t>(fw.bytes.size());
    const std::size_t tableBytes = entries * kEntrySize + 2 * kEntrySize;  // entries and two second-table records
    // Holds the table's place with zeros, since the addresses of the second half are known only
    // once those items are placed.
    fw.bytes.resize(fw.bytes.size() + tableBytes, 0);
    for (std::size_t i = entries / 2; i < entries; ++i) placeItem(i);
    Bytes serialized = SerializeImgTable(table);
    // Uses the offset, not a pointer kept from before, because the inserts may have moved the
    // buffer.
    std::copy(serialized.begin(), serialized.end(), fw.bytes.begin() + fw.tableOffset);
    fw.bytes.insert(fw.bytes.end(), 6, 0xF0);
    // Comes last, when the file has its final size.
    WriteU32(&fw.bytes[kSizeFieldOffset], static_cast<std::uint32_t>(fw.bytes.size()));
    return fw;
}

}  // namespace

SyntheticFirmware MakeFirmware(std::size_t entries, std::uint16_t side, std::uint32_t rawSize, std::uint32_t gap) {
    const Bytes picture = PictureOf(side);
    Bytes rawItem(rawSize);
    for (std::uint32_t i = 0; i < rawSize; ++i) rawItem[i] = static_cast<std::uint8_t>(0x55 + i);
    // Capturing by reference works because Layout calls the callback only before it returns.
    return Layout(entries, side, gap, [&](std::size_t, bool raw) { return raw ? rawItem : picture; });
}

SyntheticFirmware MakeTextFirmware(std::size_t entries, std::uint16_t side, std::uint32_t rawSize) {
    return Layout(entries, side, 0, [&](std::size_t index, bool raw) {
        const auto seed = static_cast<std::uint32_t>(index);
        return raw ? TextOf(rawSize, seed) : PictureOf(side, seed);
    });
}

std::vector<std::uint8_t> MakeFirmwareWithoutTable(std::uint32_t length) {
    std::vector<std::uint8_t> bytes(length);
    std::uint32_t state = 12345;
    for (auto& b : bytes) {
        state = state * 1103515245 + 12345;
        b = static_cast<std::uint8_t>(state >> 16);
    }
    // Written after the fill, which would otherwise overwrite it; `length` must reach past this
    // field.
    container::WriteU32(&bytes[container::kSizeFieldOffset], length);
    return bytes;
}

}  // namespace bench
