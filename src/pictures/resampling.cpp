#include "resampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace pictures {
namespace {

// Red, green and blue premultiplied by opacity, then opacity.
using Sample = std::array<double, 4>;
constexpr std::size_t kOpacity = 3;

// One output sample of a line: the source samples it draws from, weighted.
struct Tap {
    std::uint32_t source;
    double weight;
};
using Taps = std::vector<Tap>;

// Area averaging: output i covers the source interval [i, i + 1) * ratio,
// each source sample weighted by how much of it lies inside.
std::vector<Taps> AreaTaps(std::uint32_t from, std::uint32_t to) {
    const double ratio = static_cast<double>(from) / to;
    std::vector<Taps> taps(to);
    for (std::uint32_t i = 0; i < to; ++i) {
        const double start = i * ratio, end = (i + 1) * ratio;
        const auto last = std::min<std::uint32_t>(from - 1, static_cast<std::uint32_t>(std::ceil(end)) - 1);
        for (auto source = static_cast<std::uint32_t>(start); source <= last; ++source) {
            const double covered = std::min<double>(end, source + 1) - std::max<double>(start, source);
            if (covered > 0) taps[i].push_back({source, covered / ratio});
        }
    }
    return taps;
}

// Bilinear: output i's centre mapped into the source, between the two
// nearest source centres (the edge samples held beyond the edges).
std::vector<Taps> BilinearTaps(std::uint32_t from, std::uint32_t to) {
    const double ratio = static_cast<double>(from) / to;
    std::vector<Taps> taps(to);
    for (std::uint32_t i = 0; i < to; ++i) {
        const double at = std::clamp((i + 0.5) * ratio - 0.5, 0.0, static_cast<double>(from - 1));
        const auto left = static_cast<std::uint32_t>(at);
        const double toRight = at - left;
        taps[i].push_back({left, 1 - toRight});
        if (toRight > 0) taps[i].push_back({left + 1, toRight});
    }
    return taps;
}

std::vector<Taps> TapsFor(std::uint32_t from, std::uint32_t to) {
    return to < from ? AreaTaps(from, to) : BilinearTaps(from, to);
}

std::vector<Sample> PremultipliedSamples(const FlaggedPicture& picture) {
    const std::vector<Color>& pixels = picture.bitmap.pixels();
    std::vector<Sample> samples(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (i < picture.transparent.size() && picture.transparent[i]) continue;  // all zero
        samples[i] = {static_cast<double>(RedOf(pixels[i])), static_cast<double>(GreenOf(pixels[i])),
                      static_cast<double>(BlueOf(pixels[i])), 1.0};
    }
    return samples;
}

// One pass along rows (stride 1) or columns: `lines` lines of `from`
// samples `step` apart become lines of `to` samples.
std::vector<Sample> Pass(const std::vector<Sample>& in, std::uint32_t lines, std::uint32_t from, std::uint32_t to,
                         bool alongRows) {
    const std::vector<Taps> taps = TapsFor(from, to);
    std::vector<Sample> out(std::size_t{lines} * to);
    for (std::uint32_t line = 0; line < lines; ++line) {
        for (std::uint32_t i = 0; i < to; ++i) {
            Sample sum{};
            for (const Tap& tap : taps[i]) {
                const std::size_t at =
                    alongRows ? std::size_t{line} * from + tap.source : std::size_t{tap.source} * lines + line;
                for (std::size_t c = 0; c < sum.size(); ++c) sum[c] += in[at][c] * tap.weight;
            }
            out[alongRows ? std::size_t{line} * to + i : std::size_t{i} * lines + line] = sum;
        }
    }
    return out;
}

std::uint8_t Channel(double premultiplied, double opacity) {
    return static_cast<std::uint8_t>(std::clamp(std::floor(premultiplied / opacity + 0.5), 0.0, 255.0));
}

}  // namespace

FlaggedPicture Resampled(const FlaggedPicture& picture, std::uint32_t width, std::uint32_t height) {
    const std::uint32_t fromWidth = picture.bitmap.width(), fromHeight = picture.bitmap.height();
    if (width == 0 || height == 0 || picture.bitmap.empty()) return {Bitmap(width, height), {}};
    const std::vector<Sample> rows = Pass(PremultipliedSamples(picture), fromHeight, fromWidth, width, true);
    const std::vector<Sample> samples = Pass(rows, width, fromHeight, height, false);

    FlaggedPicture result{Bitmap(width, height), std::vector<bool>(samples.size(), false)};
    bool anyTransparent = false;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (s[kOpacity] < 0.5) {
            result.transparent[i] = anyTransparent = true;
            continue;
        }
        result.bitmap.pixels()[i] =
            MakeColor(Channel(s[0], s[kOpacity]), Channel(s[1], s[kOpacity]), Channel(s[2], s[kOpacity]));
    }
    if (!anyTransparent) result.transparent.clear();
    return result;
}

}  // namespace pictures
