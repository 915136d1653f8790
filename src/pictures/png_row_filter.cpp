#include "png_row_filter.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pictures {
namespace {

constexpr std::size_t kFilters = 5;

// The five sums, in filter order.
using Sums = std::array<std::uint64_t, kFilters>;
// Where each filter's bytes go, in filter order (behind its filter byte).
using Outputs = std::array<std::uint8_t*, kFilters>;

#ifndef __SSE2__
// Without SSE2: a byte at a time.
// A filtered byte's weight in the choice: its distance from 0 when read as
// a signed byte.
inline std::uint32_t Magnitude(std::uint8_t value) { return value < 128 ? value : 256u - value; }

// Paeth's predictor: whichever of left, above and upper left is nearest to
// left + above - upper left, in that order of preference.
inline unsigned PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<unsigned>((pa <= pb && pa <= pc) ? a : (pb <= pc) ? b : c);
}

// Byte i under each filter, its weights added; `left` and `upperLeft` are 0
// for the first pixel.
inline void FilterByte(Sums& sums, const Outputs& out, std::size_t i, unsigned x, unsigned left, unsigned above,
                       unsigned upperLeft) {
    const unsigned predicted =
        PaethPredictor(static_cast<int>(left), static_cast<int>(above), static_cast<int>(upperLeft));
    const std::array<std::uint8_t, kFilters> filtered = {
        static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x - left), static_cast<std::uint8_t>(x - above),
        static_cast<std::uint8_t>(x - (left + above) / 2), static_cast<std::uint8_t>(x - predicted)};
    for (std::size_t filter = 0; filter < kFilters; ++filter) {
        out[filter][i] = filtered[filter];
        sums[filter] += Magnitude(filtered[filter]);
    }
}
#endif

#ifdef __SSE2__
// Every byte, sixteen at a time: the rows stand behind kMargin zero bytes
// (the first pixel's left and upper left) and before kMargin more, so the
// last block may run past the row's end; its lanes there are left out of
// the sums and their filtered bytes land in the outputs' margins.
void FilterBlocks(Sums& sums, const Outputs& out, const std::uint8_t* r, const std::uint8_t* p, std::size_t bpp,
                  std::size_t n) {
    const __m128i zero = _mm_setzero_si128(), one = _mm_set1_epi8(1);
    const __m128i lanes = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    // Each filtered byte's magnitude is min(v, -v) as unsigned bytes; psadbw
    // adds sixteen of them into two 64-bit halves.
    const auto weigh = [&](__m128i filtered) {
        return _mm_sad_epu8(_mm_min_epu8(filtered, _mm_sub_epi8(zero, filtered)), zero);
    };
    // Paeth on eight 16-bit lanes: the predictor of each.
    const auto paeth = [&](__m128i a, __m128i b, __m128i c) {
        const __m128i p = _mm_sub_epi16(b, c), q = _mm_sub_epi16(a, c), s = _mm_add_epi16(p, q);
        const __m128i pa = _mm_max_epi16(p, _mm_sub_epi16(zero, p));
        const __m128i pb = _mm_max_epi16(q, _mm_sub_epi16(zero, q));
        const __m128i pc = _mm_max_epi16(s, _mm_sub_epi16(zero, s));
        // a where pa <= pb and pa <= pc; else b where pb <= pc; else c.
        const __m128i takeA =
            _mm_andnot_si128(_mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc)), _mm_set1_epi16(-1));
        const __m128i takeB = _mm_andnot_si128(_mm_cmpgt_epi16(pb, pc), _mm_set1_epi16(-1));
        const __m128i bOrC = _mm_or_si128(_mm_and_si128(takeB, b), _mm_andnot_si128(takeB, c));
        return _mm_or_si128(_mm_and_si128(takeA, a), _mm_andnot_si128(takeA, bOrC));
    };
    __m128i totals[kFilters] = {zero, zero, zero, zero, zero};  // sums by filter, in two halves
    for (std::size_t i = 0; i < n; i += 16) {
        const auto load = [](const std::uint8_t* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
        const __m128i x = load(r + i), a = load(r + i - bpp), b = load(p + i), c = load(p + i - bpp);
        // The floor of (a + b) / 2: pavgb rounds up.
        const __m128i average = _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), one));
        const __m128i predictedLow =
            paeth(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
        const __m128i predictedHigh =
            paeth(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
        const __m128i predicted = _mm_packus_epi16(predictedLow, predictedHigh);
        const __m128i filtered[kFilters] = {x, _mm_sub_epi8(x, a), _mm_sub_epi8(x, b), _mm_sub_epi8(x, average),
                                            _mm_sub_epi8(x, predicted)};
        // The lanes still in the row.
        const __m128i inRow = _mm_cmplt_epi8(lanes, _mm_set1_epi8(static_cast<char>(std::min<std::size_t>(n - i, 16))));
        for (std::size_t filter = 0; filter < kFilters; ++filter) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[filter] + i), filtered[filter]);
            totals[filter] = _mm_add_epi64(totals[filter], weigh(_mm_and_si128(filtered[filter], inRow)));
        }
    }
    for (std::size_t filter = 0; filter < kFilters; ++filter) {
        alignas(16) std::uint64_t halves[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(halves), totals[filter]);
        sums[filter] += halves[0] + halves[1];
    }
}
#endif

}  // namespace

PngRowFilter::PngRowFilter(std::size_t rowBytes, std::size_t bytesPerPixel, bool widthOfOne, bool heightOfOne)
    : rowBytes_(rowBytes),
      bytesPerPixel_(std::min(bytesPerPixel, rowBytes)),
      looksLeft_(!widthOfOne),
      looksAbove_(!heightOfOne),
      current_(kMargin + rowBytes + kMargin, 0),
      previous_(kMargin + rowBytes + kMargin, 0),
      filtered_(kFilters * Stride(), 0) {
    for (std::size_t filter = 0; filter < kFilters; ++filter) {
        filtered_[filter * Stride()] = static_cast<std::uint8_t>(filter);
    }
}

std::span<const std::uint8_t> PngRowFilter::Filter() {
    const std::size_t n = rowBytes_, bpp = bytesPerPixel_;
    const std::uint8_t* r = current_.data() + kMargin;
    const std::uint8_t* p = previous_.data() + kMargin;
    Outputs out;
    for (std::size_t filter = 0; filter < kFilters; ++filter) out[filter] = &filtered_[filter * Stride() + 1];
    Sums sums{};
#ifdef __SSE2__
    FilterBlocks(sums, out, r, p, bpp, n);
#else
    // The margins' zeros are the first pixel's left and upper left.
    for (std::size_t i = 0; i < n; ++i) FilterByte(sums, out, i, r[i], r[i - bpp], p[i], p[i - bpp]);
#endif
    std::size_t best = 0;
    for (std::size_t filter = 1; filter < kFilters; ++filter) {
        const auto kind = static_cast<PngFilter>(filter);
        const bool left = kind != PngFilter::kUp, above = kind != PngFilter::kSub;
        if ((left && !looksLeft_) || (above && !looksAbove_)) continue;
        if (sums[filter] < sums[best]) best = filter;
    }
    std::swap(current_, previous_);
    return {&filtered_[best * Stride()], n + 1};
}

}  // namespace pictures
