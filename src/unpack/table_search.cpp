/*
 * Slides a 40-byte window over the file in steps of two and returns the first offset that passes
 * as a picture table, reporting progress on the way.
 */
#include "table_search.h"

#include "container/img_entry.h"
#include "container/rounding.h"

namespace unpack {
namespace {

constexpr std::uint64_t kProgressStep = 10000;
constexpr std::uint64_t kStopCheckStep = 64 * 1024;

}  // namespace

bool IsTableWindow(const std::uint8_t* window, std::uint32_t loadAddress) {
    using namespace container;
    const TImgEntry first = ReadImgEntry(window);
    if (first.Width > kMaxPictureSide || first.Height > kMaxPictureSide) return false;
    for (std::size_t k = 1; k < kSearchWindowSize / kEntrySize; ++k) {
        if (!IsAcceptableEntry(ReadImgEntry(window + k * kEntrySize), loadAddress)) return false;
    }
    return true;
}

std::optional<std::uint32_t> FindPictureTable(std::span<const std::uint8_t> file, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks) {
    const std::uint64_t length = file.size();
    std::uint64_t nextProgress = kProgressStep;  // the next p + 2 that reports
    std::uint64_t nextStopCheck = kStopCheckStep;
    // The sum on the left avoids unsigned wraparound for files under 40 bytes.
    for (std::uint64_t p = 0; p + kSearchWindowSize <= length; p += 2) {
        // Equality cannot miss, as p + 2 and the step are both even. With 40000 bytes the first
        // report comes at p = 9998 and says 25.
        if (p + 2 == nextProgress) {
            nextProgress += kProgressStep;
            if (hooks.progress) {
                hooks.progress(static_cast<std::uint8_t>(container::DivideRoundHalfEven((p + 2) * 100, length)));
            }
        }
        if (p == nextStopCheck) {
            nextStopCheck += kStopCheckStep;
            // A stop gives the same empty result as a failed search; the caller must check its own
            // stop flag.
            if (hooks.stopRequested && hooks.stopRequested()) return std::nullopt;
        }
        if (IsTableWindow(&file[p], loadAddress)) return static_cast<std::uint32_t>(p);
    }
    return std::nullopt;
}

}  // namespace unpack
