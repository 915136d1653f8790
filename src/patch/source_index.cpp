#include "source_index.h"

#include <divsufsort.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace patch {

std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t most = std::min(a.size(), b.size());
    std::size_t length = 0;
    // Long stretches by memcmp, then eight bytes at a time while they
    // agree, then byte by byte.
    constexpr std::size_t kStretch = 256;
    while (length + kStretch <= most && std::memcmp(a.data() + length, b.data() + length, kStretch) == 0) {
        length += kStretch;
    }
    while (length + 8 <= most) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + length, 8);
        std::memcpy(&y, b.data() + length, 8);
        if (x != y) break;
        length += 8;
    }
    while (length < most && a[length] == b[length]) ++length;
    return length;
}

SourceIndex::SourceIndex(std::span<const std::uint8_t> source) : source_(source) {
    static_assert(sizeof(saidx_t) == sizeof(std::int32_t));
    if (source.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("source longer than 2 GB");
    if (source.empty()) return;
    // Every slot is written by the sort: no need to clear them first.
    suffixes_ = platform::AllocateLarge<std::int32_t>(source.size());
    if (divsufsort(source.data(), suffixes_.get(), static_cast<saidx_t>(source.size())) != 0) {
        throw std::bad_alloc();
    }
}

SourceMatch SourceIndex::Longest(std::span<const std::uint8_t> bytes) const {
    // Binary search for where `bytes` would stand among the suffixes; its
    // longest match is one of the two suffixes around that place. Every
    // suffix between two others shares at least the bytes both share with
    // `bytes`, so each comparison starts past them.
    std::size_t low = 0, high = source_.size();  // `bytes` sorts at an index in [low, high]
    std::size_t lowShared = 0, highShared = 0;   // with suffixes low - 1 and high
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t at = static_cast<std::size_t>(suffixes_[middle]);
        const std::size_t skip = std::min(lowShared, highShared);
        const std::span<const std::uint8_t> suffix = source_.subspan(at);
        const std::size_t shared = skip + CommonPrefix(suffix.subspan(skip), bytes.subspan(skip));
        const bool suffixBefore = shared == suffix.size() || (shared < bytes.size() && suffix[shared] < bytes[shared]);
        if (suffixBefore) {
            low = middle + 1;
            lowShared = shared;
        } else {
            high = middle;
            highShared = shared;
        }
    }
    SourceMatch best;
    if (low > 0 && lowShared > 0) best = {static_cast<std::size_t>(suffixes_[low - 1]), lowShared};
    if (high < source_.size() && highShared > best.length) {
        best = {static_cast<std::size_t>(suffixes_[high]), highShared};
    }
    return best;
}

}  // namespace patch
