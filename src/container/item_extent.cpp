#include "item_extent.h"

#include <algorithm>

#include "firmware_bytes.h"

namespace container {

RawItemLengths::RawItemLengths(std::span<const TImgEntry> entries) {
    sortedAddresses_.reserve(entries.size());
    for (const TImgEntry& entry : entries) sortedAddresses_.push_back(entry.Address);
    std::sort(sortedAddresses_.begin(), sortedAddresses_.end());
    sortedAddresses_.erase(std::unique(sortedAddresses_.begin(), sortedAddresses_.end()), sortedAddresses_.end());
}

std::optional<std::uint32_t> RawItemLengths::LengthAt(std::uint32_t address) const {
    const auto next = std::upper_bound(sortedAddresses_.begin(), sortedAddresses_.end(), address);
    if (next == sortedAddresses_.end()) return std::nullopt;
    return *next - address;
}

std::uint64_t MeasureC10Picture(std::span<const std::uint8_t> file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height) {
    const std::uint64_t start = offset;
    const std::uint8_t paletteSize = BytesAt(file, start, 2)[1];
    const std::uint64_t pixelsWanted = std::uint64_t{width} * height;
    std::uint64_t length = 2 + 2 * std::uint64_t{paletteSize};
    std::uint64_t pixels = 0;
    while (pixels < pixelsWanted) {
        const std::uint8_t control = BytesAt(file, start + length, 1)[0];
        const std::uint64_t count = control & 0x3F;
        switch (control >> 6) {
            case 0: length += 1 + 2 * count; break;  // literal colours
            case 1: length += 1 + count; break;      // literal indices
            case 2: length += 3; break;              // colour run
            default: length += 2; break;             // palette run
        }
        pixels += count;
    }
    return length + (length % 2);
}

}  // namespace container
