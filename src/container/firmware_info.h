#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "codec/c10_format.h"

// The two small records that the unpack adds to what the firmware holds:
//   Firmware.info  8 bytes: u32 table offset, u32 load address
//   trailer        4 bytes behind a picture's C10 bytes: u16 Width, u16 Height
namespace container {

inline constexpr std::size_t kInfoSize = 8;
using codec::kTrailerSize;

// Firmware.info: the two numbers that the firmware file does not hold.
struct FirmwareInfo {
    std::uint32_t TableOffset = 0;
    std::uint32_t LoadAddress = 0;
};

std::array<std::uint8_t, kInfoSize> SerializeFirmwareInfo(const FirmwareInfo& info);
FirmwareInfo ParseFirmwareInfo(const std::uint8_t* bytes);

std::array<std::uint8_t, kTrailerSize> SerializeTrailer(std::uint16_t width, std::uint16_t height);

}  // namespace container
