/*
 * Works out how long an item is, which its table entry does not store. A raw item is bounded by
 * its neighbours' addresses, while a C10 picture is measured by walking its own operations.
 */
#include "item_extent.h"

#include <algorithm>

#include "codec/c10_walk.h"
#include "firmware_bytes.h"

namespace container {

RawItemLengths::RawItemLengths(std::span<const TImgEntry> entries) {
    sortedAddresses_.reserve(entries.size());
    for (const TImgEntry& entry : entries) sortedAddresses_.push_back(entry.Address);
    std::sort(sortedAddresses_.begin(), sortedAddresses_.end());
    sortedAddresses_.erase(std::unique(sortedAddresses_.begin(), sortedAddresses_.end()), sortedAddresses_.end());
}

std::optional<std::uint32_t> RawItemLengths::LengthAt(std::uint32_t address) const {
    // The search passes over addresses equal to the one asked for, so entries sharing an item do
    // not give it length zero: with 100, 100 and 160, the length at 100 is 60.
    const auto next = std::upper_bound(sortedAddresses_.begin(), sortedAddresses_.end(), address);
    if (next == sortedAddresses_.end()) return std::nullopt;
    return *next - address;
}

std::uint64_t MeasureC10Picture(const FirmwareReader& file, std::uint32_t offset, std::uint16_t width,
                                std::uint16_t height) {
    const std::uint64_t available = file.size() > offset ? file.size() - offset : 0;
    const auto length = codec::WalkC10Operations([&](std::uint64_t at) { return file.Bytes(offset + at, 1)[0]; },
                                                 available, width, height);
    if (!length) throw ReadBeyondEnd();
    return *length + (*length % 2);
}

}  // namespace container
