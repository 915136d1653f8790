/*
 * Computes CRC-32 through zlib in pieces of at most 1 GiB, each continuing from the last result;
 * empty input returns `before` unchanged.
 */
#include <zlib.h>

#include "bps_patch.h"

namespace patch {

std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t before) {
    uLong crc = before;
    // zlib takes at most 4 GiB a call.
    constexpr std::size_t kMostPerCall = 1u << 30;
    for (std::size_t at = 0; at < bytes.size(); at += kMostPerCall) {
        const std::size_t count = std::min(kMostPerCall, bytes.size() - at);
        crc = crc32(crc, bytes.data() + at, static_cast<uInt>(count));
    }
    return static_cast<std::uint32_t>(crc);
}

}  // namespace patch
