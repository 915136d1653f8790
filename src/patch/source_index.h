#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/large_buffer.h"

namespace patch {

// Where the longest prefix of some bytes occurs in the source.
struct SourceMatch {
    std::size_t at = 0;
    std::size_t length = 0;  // 0: not even the first byte occurs
};

// The source's suffix arrays (positions ordered by the bytes from there
// on), made with libdivsufsort: any byte string's longest prefix that
// occurs in the source is found in a binary search. A large source is cut
// into parts sorted at once on threads of their own, each reaching
// `overlap` bytes into the next: a match is found in full as long as it is
// no longer than that (a longer one, at least that long), and a match that
// reaches a part's end goes on into the source behind it.
class SourceIndex {
public:
    explicit SourceIndex(std::span<const std::uint8_t> source);
    // In `parts` parts (1: one suffix array of the whole source).
    SourceIndex(std::span<const std::uint8_t> source, std::size_t parts, std::size_t overlap);

    // The longest prefix of `bytes` found anywhere in the source.
    SourceMatch Longest(std::span<const std::uint8_t> bytes) const;

private:
    // The suffixes of source[begin, end), at suffixes_[first, first + end - begin).
    struct Part {
        std::size_t begin = 0, end = 0, first = 0;
    };
    // Sorts part k's suffixes; false when libdivsufsort had no memory.
    bool Sort(std::size_t k);
    SourceMatch LongestIn(const Part& part, std::span<const std::uint8_t> bytes) const;

    std::span<const std::uint8_t> source_;
    std::vector<Part> parts_;
    platform::LargeArray<std::int32_t> suffixes_;  // positions in their part, in the order of their suffixes
};

// How many bytes `a` and `b` share from their starts.
std::size_t CommonPrefix(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);

}  // namespace patch
