#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The variable-length numbers of a BPS patch, and its action kinds.
namespace patch {

enum BpsAction : std::uint64_t {
    kSourceRead = 0,  // the source's bytes at the output offset
    kTargetRead = 1,  // the next bytes of the patch
    kSourceCopy = 2,  // from a cursor into the source
    kTargetCopy = 3,  // from a cursor into the output written so far
};

inline constexpr std::uint8_t kBpsMagic[] = {'B', 'P', 'S', '1'};
inline constexpr std::size_t kBpsFooterSize = 12;

// 7 bits a byte, low bits first; the last byte has its top bit set. Each
// byte after the first stands for one more step than its bits say.
inline void AppendBpsNumber(std::vector<std::uint8_t>& out, std::uint64_t value) {
    for (;;) {
        const auto low = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
        if (value == 0) {
            out.push_back(static_cast<std::uint8_t>(0x80 | low));
            return;
        }
        out.push_back(low);
        --value;
    }
}

// Reads a number at `at` and moves past it; nothing when the bytes end
// first or the number needs more than 64 bits.
inline std::optional<std::uint64_t> ReadBpsNumber(std::span<const std::uint8_t> bytes, std::size_t& at) {
    std::uint64_t data = 0, shift = 1;
    for (int byte = 0; byte < 10 && at < bytes.size(); ++byte) {
        const std::uint8_t x = bytes[at++];
        const std::uint64_t part = (x & 0x7Fu) * shift;
        if (part / shift != (x & 0x7Fu) || data + part < data) return std::nullopt;
        data += part;
        if (x & 0x80) return data;
        if (shift > (UINT64_MAX >> 7)) return std::nullopt;
        shift <<= 7;
        if (data + shift < data) return std::nullopt;
        data += shift;
    }
    return std::nullopt;
}

}  // namespace patch
