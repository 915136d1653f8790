#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace pictures {

// The PNG filter types, as a row's filter byte gives them.
enum class PngFilter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// The filter libpng's own search picks for a row of 8-bit samples when it
// may use every filter: each one applied to `row` (above it `previous`,
// zeros for the first row; `bytesPerPixel` to the left), the one whose
// bytes, read as signed, sum smallest in magnitude, the first of equal
// sums in the order above. The same choice in a fraction of the time:
// plain loops over the whole row that the compiler vectorises, where
// libpng works byte by byte. `widthOfOne` leaves out the filters that look
// to the left (a picture one pixel wide), as libpng does.
PngFilter ChooseRowFilter(std::span<const std::uint8_t> row, std::span<const std::uint8_t> previous,
                          std::size_t bytesPerPixel, bool widthOfOne);

}  // namespace pictures
