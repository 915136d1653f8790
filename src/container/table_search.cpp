#include "table_search.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "img_entry.h"
#include "rounding.h"

namespace container {
namespace {

constexpr std::uint64_t kProgressStep = 10000;
constexpr std::uint64_t kStopCheckStep = 64 * 1024;
constexpr std::size_t kChunkSize = 128 * 1024;

// A window can only match where the first entry's sides are at most 128:
// the high bytes of both 16-bit sides (bytes 1 and 3) are zero. This test
// alone rules out nearly every position of ordinary data.
bool MayBeTableWindow(const std::uint8_t* window) { return (window[1] | window[3]) == 0; }

// The positions of a block of 64 bytes are sifted at once: the zero bytes
// of the block as a bit mask, and from it the even offsets k whose bytes
// k + 1 and k + 3 are both zero (bit k set). The last offset, 62, also
// needs byte 65, which lies in its window.
constexpr std::size_t kBlockSize = 64;
constexpr std::uint64_t kEvenBits = 0x5555555555555555ull;

std::uint64_t ZeroBytes(const std::uint8_t* block) {
    std::uint64_t zeros = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (std::size_t at = 0; at < kBlockSize; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + at));
        zeros |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, zero)))} << at;
    }
#else
    for (std::size_t at = 0; at < kBlockSize; ++at) zeros |= std::uint64_t{block[at] == 0} << at;
#endif
    return zeros;
}

std::uint64_t CandidateOffsets(const std::uint8_t* block) {
    const std::uint64_t zeros = ZeroBytes(block);
    const std::uint64_t nextIsZero = zeros >> 1;  // bit k: byte k + 1 is zero
    std::uint64_t candidates = nextIsZero & (nextIsZero >> 2) & kEvenBits;
    if ((zeros >> 63) != 0 && block[kBlockSize + 1] == 0) candidates |= std::uint64_t{1} << 62;
    return candidates;
}

// The file's bytes from `start` on, read a chunk at a time into one buffer.
class ChunkedReader {
public:
    ChunkedReader(const ByteSource& read, std::uint64_t length)
        : read_(read), length_(length), buffer_(kChunkSize + kSearchWindowSize) {}

    // Makes the buffer hold the bytes from `position` on, as far as it
    // reaches, keeping what it already holds of them. Returns the first
    // position whose window no longer lies wholly in the buffer.
    std::uint64_t HoldFrom(std::uint64_t position) {
        const std::size_t kept = static_cast<std::size_t>(start_ + filled_ - std::min(position, start_ + filled_));
        std::memmove(buffer_.data(), buffer_.data() + (filled_ - kept), kept);
        start_ = position;
        filled_ = kept;
        const std::uint64_t wanted = std::min<std::uint64_t>(buffer_.size() - kept, length_ - (start_ + kept));
        filled_ += read_(start_ + kept, std::span<std::uint8_t>(buffer_.data() + kept, wanted));
        return filled_ >= kSearchWindowSize ? start_ + filled_ - kSearchWindowSize + 1 : start_;
    }
    const std::uint8_t* At(std::uint64_t position) const { return buffer_.data() + (position - start_); }

private:
    const ByteSource& read_;
    std::uint64_t length_;
    std::vector<std::uint8_t> buffer_;
    std::uint64_t start_ = 0;
    std::size_t filled_ = 0;
};

}  // namespace

bool IsTableWindow(const std::uint8_t* window, std::uint32_t loadAddress) {
    const TImgEntry first = ReadImgEntry(window);
    if (first.Width > kMaxPictureSide || first.Height > kMaxPictureSide) return false;
    for (std::size_t k = 1; k < kSearchWindowSize / kEntrySize; ++k) {
        if (!IsAcceptableEntry(ReadImgEntry(window + k * kEntrySize), loadAddress)) return false;
    }
    return true;
}

std::optional<std::uint32_t> FindPictureTable(const ByteSource& read, std::uint64_t length, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks) {
    ChunkedReader reader(read, length);
    std::uint64_t nextProgress = kProgressStep;  // the next p + 2 that reports
    std::uint64_t nextStopCheck = kStopCheckStep;
    std::uint64_t held = 0;  // positions below this have their window in the buffer
    for (std::uint64_t p = 0; p + kSearchWindowSize <= length;) {
        if (p + 2 == nextProgress) {
            nextProgress += kProgressStep;
            if (hooks.progress) {
                hooks.progress(static_cast<std::uint8_t>(DivideRoundHalfEven((p + 2) * 100, length)));
            }
        }
        if (p == nextStopCheck) {
            nextStopCheck += kStopCheckStep;
            if (hooks.stopRequested && hooks.stopRequested()) return std::nullopt;
        }
        if (p >= held) {
            held = reader.HoldFrom(p);
            if (p >= held) return std::nullopt;  // the file ended early
        }
        // The positions up to the next report, stop check or refill.
        const std::uint64_t end = std::min({held, nextProgress - 2, nextStopCheck, length - kSearchWindowSize + 1});
        for (; p + kBlockSize <= end; p += kBlockSize) {
            const std::uint8_t* block = reader.At(p);
            for (std::uint64_t candidates = CandidateOffsets(block); candidates != 0; candidates &= candidates - 1) {
                const auto k = static_cast<unsigned>(std::countr_zero(candidates));
                if (IsTableWindow(block + k, loadAddress)) return static_cast<std::uint32_t>(p + k);
            }
        }
        for (; p < end; p += 2) {
            const std::uint8_t* window = reader.At(p);
            if (MayBeTableWindow(window) && IsTableWindow(window, loadAddress)) return static_cast<std::uint32_t>(p);
        }
    }
    return std::nullopt;
}

std::optional<std::uint32_t> FindPictureTable(std::span<const std::uint8_t> file, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks) {
    const ByteSource read = [file](std::uint64_t offset, std::span<std::uint8_t> out) {
        const std::size_t count =
            std::min<std::uint64_t>(out.size(), file.size() - std::min<std::uint64_t>(offset, file.size()));
        std::memcpy(out.data(), file.data() + offset, count);
        return count;
    };
    return FindPictureTable(read, file.size(), loadAddress, hooks);
}

}  // namespace container
