#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

// The firmware file ("second .bin file"):
//
//   offset 0        header, 96 bytes; u32 at 64 = total file length (size field)
//   table offset    picture table: 8-byte TImgEntry records, count not stored
//   table end       second table: 8-byte TScndEntry records, count not stored
//   Address - load  the item of each entry with non-zero Width and Height:
//                   a C10 picture (first byte 9) or a raw item
//   length - 6      footer, 6 bytes
//
// Items may lie before or after the tables, in any order.
namespace container {

inline constexpr std::size_t kHeaderSize = 96;
inline constexpr std::size_t kSizeFieldOffset = 64;
inline constexpr std::size_t kFooterSize = 6;
inline constexpr std::size_t kEntrySize = 8;
inline constexpr std::uint16_t kMaxPictureSide = 128;
// The picture table holds at most this many entries (the picture page
// counts them in 16 bits): 512 KiB as ImgTbl.bin.
inline constexpr std::size_t kMostTableEntries = 65535;
// The size field is 32 bits: no firmware file, and no part of one, is longer.
inline constexpr std::uint64_t kLongestFirmware = 0xFFFFFFFFu;

// An entry address minus this many bytes of wrap-around is "no length".
inline constexpr std::uint32_t kUnboundedLength = 0xFFFFFFFFu;

// Whether `found` begins with `header`, the size field aside: a firmware
// file and a build of it differ there alone.
inline bool SameHeaderBesideSizeField(std::span<const std::uint8_t> found,
                                      std::span<const std::uint8_t, kHeaderSize> header) {
    if (found.size() < kHeaderSize) return false;
    return std::equal(header.begin(), header.begin() + kSizeFieldOffset, found.begin()) &&
           std::equal(header.begin() + kSizeFieldOffset + 4, header.end(), found.begin() + kSizeFieldOffset + 4);
}

}  // namespace container
