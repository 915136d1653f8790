#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "byte_order.h"
#include "firmware_layout.h"

namespace container {

// One picture-table entry, 8 bytes:
//   0  u16 Width    picture width in pixels
//   2  u16 Height   picture height in pixels
//   4  u32 Address  memory address of the item; minus the load address = file offset
struct TImgEntry {
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint32_t Address = 0;

    bool HasItem() const { return Width != 0 && Height != 0; }
    friend bool operator==(const TImgEntry&, const TImgEntry&) = default;
};

// One second-table record, 8 bytes: two u32 words carried unchanged.
struct TScndEntry {
    std::uint32_t First = 0;
    std::uint32_t Second = 0;
    friend bool operator==(const TScndEntry&, const TScndEntry&) = default;
};

inline TImgEntry ReadImgEntry(const std::uint8_t* bytes) {
    return {ReadU16(bytes), ReadU16(bytes + 2), ReadU32(bytes + 4)};
}

inline void WriteImgEntry(std::uint8_t* bytes, const TImgEntry& entry) {
    WriteU16(bytes, entry.Width);
    WriteU16(bytes + 2, entry.Height);
    WriteU32(bytes + 4, entry.Address);
}

inline TScndEntry ReadScndEntry(const std::uint8_t* bytes) { return {ReadU32(bytes), ReadU32(bytes + 4)}; }

inline void WriteScndEntry(std::uint8_t* bytes, const TScndEntry& entry) {
    WriteU32(bytes, entry.First);
    WriteU32(bytes + 4, entry.Second);
}

// 1 <= Width <= 128, 1 <= Height <= 128 and Address >= load address.
inline bool IsAcceptableEntry(const TImgEntry& entry, std::uint32_t loadAddress) {
    return entry.Width >= 1 && entry.Width <= kMaxPictureSide && entry.Height >= 1 && entry.Height <= kMaxPictureSide &&
           entry.Address >= loadAddress;
}

// Records laid out back to back, 8 bytes each, as in the table files.
std::vector<std::uint8_t> SerializeImgTable(std::span<const TImgEntry> entries);
std::vector<std::uint8_t> SerializeScndTable(std::span<const TScndEntry> records);
std::vector<TImgEntry> ParseImgTable(std::span<const std::uint8_t> bytes);
std::vector<TScndEntry> ParseScndTable(std::span<const std::uint8_t> bytes);

}  // namespace container
