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

namespace {

// The walk, over the bytes from the picture's start that `byteAt` gives
// while `available` (a count, or beyond what the walk can reach) allows.
template <typename ByteAt>
std::optional<std::uint64_t> Walk(ByteAt byteAt, std::uint64_t available, std::uint16_t width, std::uint16_t height) {
    if (available < 2) return std::nullopt;
    const std::uint64_t pixelsWanted = std::uint64_t{width} * height;
    std::uint64_t length = 2 + 2 * std::uint64_t{byteAt(1)};
    std::uint64_t pixels = 0;
    while (pixels < pixelsWanted) {
        if (length >= available) return std::nullopt;
        const std::uint8_t control = byteAt(length);
        length += 1 + codec::OperandBytes(control);
        pixels += codec::CountOf(control);
    }
    return length;
}

}  // namespace

std::optional<std::uint64_t> WalkC10Operations(std::span<const std::uint8_t> picture, std::uint16_t width,
                                               std::uint16_t height) {
    return Walk([&](std::uint64_t at) { return picture[static_cast<std::size_t>(at)]; }, picture.size(), width, height);
}

std::uint64_t MeasureC10Picture(const FirmwareReader& file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height) {
    const std::uint64_t available = file.size() > offset ? file.size() - offset : 0;
    const auto length = Walk([&](std::uint64_t at) { return file.Bytes(offset + at, 1)[0]; }, available, width, height);
    if (!length) throw ReadBeyondEnd();
    return *length + (*length % 2);
}

}  // namespace container
