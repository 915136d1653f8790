#include "adler32.h"

#include <algorithm>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pictures {
namespace {

// Adler-32 keeps two sums modulo the largest prime below 2^16: `a`, 1 plus
// every byte, and `b`, the sum of every `a` so far. This many bytes keep
// both below 2^32 before they must be reduced.
constexpr std::uint32_t kModulus = 65521;
constexpr std::size_t kMostBeforeReducing = 5552;
constexpr std::size_t kBlock = 16;

#ifdef __SSE2__
// Whole blocks of 16 bytes from `at` (at most kMostBeforeReducing bytes):
// over m blocks, b grows by 16 m a, by 16 times the sum of the bytes before
// each block, and by each byte weighted by its distance from the block's
// end; a grows by the bytes.
std::size_t AddBlocks(const std::uint8_t* at, std::size_t size, std::uint64_t& a, std::uint64_t& b) {
    const std::size_t blocks = size / kBlock;
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsHigh = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsLow = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i bytes = zero, bytesBefore = zero, weighted = zero;
    for (std::size_t k = 0; k < blocks; ++k) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k * kBlock));
        bytesBefore = _mm_add_epi32(bytesBefore, bytes);
        bytes = _mm_add_epi32(bytes, _mm_sad_epu8(x, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(x, zero), weightsHigh));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(x, zero), weightsLow));
    }
    alignas(16) std::uint32_t lanes[4];
    const auto sum = [&lanes](__m128i v) {
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
        return std::uint64_t{lanes[0]} + lanes[1] + lanes[2] + lanes[3];
    };
    b += kBlock * (blocks * a + sum(bytesBefore)) + sum(weighted);
    a += sum(bytes);
    return blocks * kBlock;
}
#endif

}  // namespace

std::uint32_t Adler32(std::span<const std::uint8_t> bytes, std::uint32_t adler) {
    std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    while (!bytes.empty()) {
        const std::size_t size = std::min(bytes.size(), kMostBeforeReducing);
        std::size_t done = 0;
#ifdef __SSE2__
        done = AddBlocks(bytes.data(), size, a, b);
#endif
        for (; done < size; ++done) {
            a += bytes[done];
            b += a;
        }
        a %= kModulus;
        b %= kModulus;
        bytes = bytes.subspan(size);
    }
    return static_cast<std::uint32_t>((b << 16) | a);
}

}  // namespace pictures
