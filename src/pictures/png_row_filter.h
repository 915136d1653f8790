#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace pictures {

// The PNG filter types, as a row's filter byte gives them.
enum class PngFilter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// Rows of 8-bit samples filtered as libpng filters them when it may use
// every filter: each row under all five filters (above it the row before,
// zeros for the first; `bytesPerPixel` to the left), and of those the one
// whose bytes, read as signed, sum smallest in magnitude, the first of
// equal sums in the order above. A picture one pixel wide leaves out the
// filters that look to the left, one a row high those that look above, as
// libpng does. Sixteen bytes at a time, where libpng works byte by byte.
class PngRowFilter {
public:
    PngRowFilter(std::size_t rowBytes, std::size_t bytesPerPixel, bool widthOfOne, bool heightOfOne);

    // Where the next row's samples are written (rowBytes long; a word may
    // be stored at its last byte).
    std::span<std::uint8_t> NextRow() { return {current_.data() + kMargin, rowBytes_}; }
    // The row written there, filtered, its filter byte first.
    std::span<const std::uint8_t> Filter();

private:
    // Zero bytes in front of each row held here, and room behind it, so
    // that whole blocks of sixteen reach past either end.
    static constexpr std::size_t kMargin = 16;
    // A filtered row: its filter byte, its bytes, a margin.
    std::size_t Stride() const { return 1 + rowBytes_ + kMargin; }

    std::size_t rowBytes_, bytesPerPixel_;
    bool looksLeft_, looksAbove_;
    std::vector<std::uint8_t> current_, previous_;  // each row between its margins
    std::vector<std::uint8_t> filtered_;            // five filtered rows, by filter
};

}  // namespace pictures
