/*
 * Converts the firmware's two numbers and a picture's sides to and from fixed little-endian
 * records.
 */
#include "firmware_info.h"

#include "byte_order.h"

namespace container {

std::array<std::uint8_t, kInfoSize> SerializeFirmwareInfo(const FirmwareInfo& info) {
    std::array<std::uint8_t, kInfoSize> bytes{};
    WriteU32(&bytes[0], info.TableOffset);
    WriteU32(&bytes[4], info.LoadAddress);
    return bytes;
}

// The caller must supply 8 readable bytes, as the pointer carries no length.
FirmwareInfo ParseFirmwareInfo(const std::uint8_t* bytes) { return {ReadU32(bytes), ReadU32(bytes + 4)}; }

// Sides of 240 x 320 give the bytes F0 00 40 01.
std::array<std::uint8_t, kTrailerSize> SerializeTrailer(std::uint16_t width, std::uint16_t height) {
    std::array<std::uint8_t, kTrailerSize> bytes{};
    WriteU16(&bytes[0], width);
    WriteU16(&bytes[2], height);
    return bytes;
}

}  // namespace container
