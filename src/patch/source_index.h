#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/large_buffer.h"

namespace patch {

// Where the longest prefix of some bytes occurs in the source.
struct SourceMatch {
    std::size_t at = 0;
    std::size_t length = 0;  // 0: not even the first byte occurs
};

// The source's suffix array (every position, ordered by the bytes from
// there to the end), made with libdivsufsort: any byte string's longest
// prefix that occurs in the source is found in a binary search.
class SourceIndex {
public:
    explicit SourceIndex(std::span<const std::uint8_t> source);

    // The longest prefix of `bytes` found anywhere in the source.
    SourceMatch Longest(std::span<const std::uint8_t> bytes) const;

private:
    std::span<const std::uint8_t> source_;
    platform::LargeArray<std::int32_t> suffixes_;  // source positions, in the order of their suffixes
};

// How many bytes `a` and `b` share from their starts.
std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace patch
