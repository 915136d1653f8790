#include "item_extent.h"

#include <algorithm>

#include "codec/c10_format.h"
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

std::optional<std::uint64_t> WalkC10Operations(std::span<const std::uint8_t> picture, std::uint16_t width,
                                               std::uint16_t height) {
    if (picture.size() < 2) return std::nullopt;
    const std::uint64_t pixelsWanted = std::uint64_t{width} * height;
    std::uint64_t length = 2 + 2 * std::uint64_t{picture[1]};
    std::uint64_t pixels = 0;
    while (pixels < pixelsWanted) {
        if (length >= picture.size()) return std::nullopt;
        const std::uint8_t control = picture[static_cast<std::size_t>(length)];
        length += 1 + codec::OperandBytes(control);
        pixels += codec::CountOf(control);
    }
    return length;
}

std::uint64_t MeasureC10Picture(std::span<const std::uint8_t> file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height) {
    const auto length = WalkC10Operations(file.subspan(std::min<std::size_t>(offset, file.size())), width, height);
    if (!length) throw ReadBeyondEnd();
    return *length + (*length % 2);
}

}  // namespace container
