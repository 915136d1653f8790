#include "source_index.h"

#include <divsufsort.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace patch {

namespace {

// A source this long is sorted in two parts at once, each reaching this
// far into the other (matches longer than that are rare, and long enough).
constexpr std::size_t kSplitFrom = std::size_t{1} << 20;
constexpr std::size_t kSplitParts = 2;
constexpr std::size_t kPartOverlap = std::size_t{64} << 10;

// How many of the first bytes of two words, as read from memory, agree.
std::size_t SameFirstBytes(std::uint64_t x, std::uint64_t y) {
    const std::uint64_t differ = x ^ y;
    if (differ == 0) return 8;
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<std::size_t>(std::countr_zero(differ)) / 8;
    return static_cast<std::size_t>(std::countl_zero(differ)) / 8;
}

std::uint64_t WordAt(const std::uint8_t* at) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, 8);
    return word;
}

}  // namespace

std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    const std::size_t most = std::min(a.size(), b.size());
    // Most calls end within the first word (a place that does not match):
    // it is compared first; long stretches then by memcmp, then eight
    // bytes at a time while they agree, then byte by byte.
    if (most >= 8) {
        const std::size_t first = SameFirstBytes(WordAt(a.data()), WordAt(b.data()));
        if (first < 8) return first;
    }
    std::size_t length = 0;
    constexpr std::size_t kStretch = 256;
    while (length + kStretch <= most && std::memcmp(a.data() + length, b.data() + length, kStretch) == 0) {
        length += kStretch;
    }
    while (length + 8 <= most) {
        const std::size_t same = SameFirstBytes(WordAt(a.data() + length), WordAt(b.data() + length));
        length += same;
        if (same < 8) return length;
    }
    while (length < most && a[length] == b[length]) ++length;
    return length;
}

SourceIndex::SourceIndex(std::span<const std::uint8_t> source)
    : SourceIndex(source, source.size() >= kSplitFrom ? kSplitParts : 1, kPartOverlap) {}

SourceIndex::SourceIndex(std::span<const std::uint8_t> source, std::size_t parts, std::size_t overlap)
    : source_(source) {
    static_assert(sizeof(saidx_t) == sizeof(std::int32_t));
    if (source.size() > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("source longer than 2 GB");
    if (source.empty()) return;
    parts = std::clamp<std::size_t>(parts, 1, source.size());
    std::size_t slots = 0;
    for (std::size_t k = 0; k < parts; ++k) {
        const std::size_t begin = source.size() * k / parts, next = source.size() * (k + 1) / parts;
        const std::size_t end = k + 1 == parts ? next : std::min(source.size(), next + overlap);
        parts_.push_back({begin, end, slots});
        slots += end - begin;
    }
    // Every slot is written by the sort: no need to clear them first.
    suffixes_ = platform::AllocateLarge<std::int32_t>(slots);
    // The first part here, each other one on a thread of its own.
    std::vector<char> sorted(parts_.size(), 0);  // not vector<bool>: each thread writes its own
    {
        std::vector<std::jthread> helpers;
        for (std::size_t k = 1; k < parts_.size(); ++k)
            helpers.emplace_back([this, &sorted, k] { sorted[k] = Sort(k); });
        sorted[0] = Sort(0);
    }
    if (std::find(sorted.begin(), sorted.end(), 0) != sorted.end()) throw std::bad_alloc();
}

bool SourceIndex::Sort(std::size_t k) {
    const Part& part = parts_[k];
    return divsufsort(source_.data() + part.begin, suffixes_.get() + part.first,
                      static_cast<saidx_t>(part.end - part.begin)) == 0;
}

SourceMatch SourceIndex::Longest(std::span<const std::uint8_t> bytes) const {
    SourceMatch best;
    for (const Part& part : parts_) {
        const SourceMatch found = LongestIn(part, bytes);
        if (found.length > best.length) best = found;
    }
    return best;
}

SourceMatch SourceIndex::LongestIn(const Part& part, std::span<const std::uint8_t> bytes) const {
    // Binary search for where `bytes` would stand among the part's
    // suffixes; its longest match is one of the two suffixes around that
    // place. Every suffix between two others shares at least the bytes both
    // share with `bytes`, so each comparison starts past them.
    const std::span<const std::uint8_t> text = source_.subspan(part.begin, part.end - part.begin);
    const std::int32_t* suffixes = suffixes_.get() + part.first;
    std::size_t low = 0, high = text.size();    // `bytes` sorts at an index in [low, high]
    std::size_t lowShared = 0, highShared = 0;  // with suffixes low - 1 and high
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t skip = std::min(lowShared, highShared);
        const std::span<const std::uint8_t> suffix = text.subspan(static_cast<std::size_t>(suffixes[middle]));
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
    if (low > 0 && lowShared > 0) best = {static_cast<std::size_t>(suffixes[low - 1]), lowShared};
    if (high < text.size() && highShared > best.length) best = {static_cast<std::size_t>(suffixes[high]), highShared};
    if (best.length == 0) return best;
    best.at += part.begin;
    // A match that reaches the part's end may go on behind it.
    if (best.at + best.length == part.end) {
        best.length += CommonPrefix(source_.subspan(part.end), bytes.subspan(best.length));
    }
    return best;
}

}  // namespace patch
