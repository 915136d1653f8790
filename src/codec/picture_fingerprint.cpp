#include "picture_fingerprint.h"

#include <limits>

#include "pixel_runs.h"

namespace codec {
namespace {

// One step of the fingerprint: a multiply-add over 64 bits, cheap enough
// for a picture of single-pixel runs; the sum is mixed once at the end.
std::uint64_t Step(std::uint64_t state, std::uint64_t value) { return (state + value) * 0x9E3779B97F4A7C15ULL; }

// The finaliser of SplitMix64.
std::uint64_t Finished(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

// A run as one number: its length above its value and transparency.
std::uint64_t RunValue(PixelValue pixel, std::uint64_t length) {
    return (length << 17) | (pixel.transparent ? 0x10000u : 0u) | pixel.rgb565;
}

// The fingerprint of the picture's first `pixels` pixels (all of them when
// it has fewer), or nothing when they cannot all be made.
std::optional<std::uint64_t> FingerprintOfFirst(std::span<const std::uint8_t> file, std::uint64_t pixels) {
    const std::optional<C10Layout> readable = ReadableC10Layout(file);
    if (!readable) return std::nullopt;
    const C10Layout& layout = *readable;
    std::uint64_t state = Step(0, (std::uint64_t{layout.width} << 16) | layout.height);
    // The run being gathered: equal pixels from several operations make one.
    PixelValue runValue;
    std::uint64_t runLength = 0;
    const bool complete = ForEachPixelRunOfFirst(file, layout, pixels, [&](PixelValue pixel, std::size_t count) {
        if (runLength > 0 && pixel == runValue) {
            runLength += count;
            return;
        }
        if (runLength > 0) state = Step(state, RunValue(runValue, runLength));
        runValue = pixel;
        runLength = count;
    });
    if (!complete) return std::nullopt;
    if (runLength > 0) state = Step(state, RunValue(runValue, runLength));
    return Finished(state);
}

}  // namespace

std::optional<std::uint64_t> PictureFingerprint(std::span<const std::uint8_t> file) {
    return FingerprintOfFirst(file, std::numeric_limits<std::uint64_t>::max());
}

std::optional<std::uint64_t> PictureStartFingerprint(std::span<const std::uint8_t> file) {
    return FingerprintOfFirst(file, kFingerprintedStartPixels);
}

}  // namespace codec
