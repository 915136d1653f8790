#pragma once

#include <cstdint>

namespace container {

// numerator / denominator rounded to the nearest whole number, an exact half
// to the even neighbour (12 / 8 gives 2, 20 / 8 gives 2, 4 / 8 gives 0).
inline std::uint64_t DivideRoundHalfEven(std::uint64_t numerator, std::uint64_t denominator) {
    std::uint64_t quotient = numerator / denominator;
    const std::uint64_t twiceRemainder = 2 * (numerator % denominator);
    if (twiceRemainder > denominator || (twiceRemainder == denominator && quotient % 2 == 1)) ++quotient;
    return quotient;
}

}  // namespace container
