// Nanoseconds per pixel for decoding and encoding C10 pictures.
#include <benchmark/benchmark.h>

#include <random>

#include "codec/decoder.h"
#include "codec/encoder.h"

namespace {

using pictures::Bitmap;
using pictures::MakeColor;

// The values travel through Args as plain integers and are cast back from state.range(0), so their
// order decides the number shown as "kind" in the results.
enum Kind { kFlat, kIcon, kPhoto, kTiledPhoto };

// Flat: one colour. Icon: runs of a few dozen colours. Photo: a noisy
// gradient with thousands of distinct 16-bit colours. Tiled photo: the
// 128 x 128 photo repeated, so that only the number of pixels grows.
Bitmap MakePicture(Kind kind, std::uint32_t side) {
    Bitmap bitmap(side, side);
    if (kind == kTiledPhoto) {
        // The inner call asks for kPhoto, so it recurses only once.
        const Bitmap tile = MakePicture(kPhoto, 128);
        for (std::uint32_t y = 0; y < side; ++y) {
            for (std::uint32_t x = 0; x < side; ++x) bitmap.SetPixel(x, y, tile.Pixel(x % 128, y % 128));
        }
        return bitmap;
    }
    // The fixed seed gives the same picture on every run, which keeps timings comparable.
    std::mt19937 random(7);
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            pictures::Color color = MakeColor(40, 80, 120);
            // Red is constant over blocks of 9 x 7 pixels and even, from 0 to 198: at x = 20, y =
            // 10 it is (2 * 37 + 1 * 11) % 100 * 2 = 170.
            if (kind == kIcon)
                color = MakeColor(static_cast<std::uint8_t>(((x / 9) * 37 + (y / 7) * 11) % 100 * 2), 64, 200);
            // The casts keep the low 8 bits, so the gradient wraps: x = 127 with noise 23 gives
            // 277, stored as 21.
            if (kind == kPhoto) {
                color = MakeColor(static_cast<std::uint8_t>(x * 2 + random() % 24),
                                  static_cast<std::uint8_t>(y * 2 + random() % 24),
                                  static_cast<std::uint8_t>((x + y) + random() % 24));
            }
            bitmap.SetPixel(x, y, color);
        }
    }
    return bitmap;
}

void SetPerPixel(benchmark::State& state, std::uint32_t side) {
    // The rate flag scales the pixels of one picture by the iterations and divides by the time;
    // the invert flag turns that into time per pixel. For side 128, 16,384 pixels in 163.84
    // microseconds show as 10 ns.
    state.counters["per_pixel"] = benchmark::Counter(
        static_cast<double>(side) * side, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Encode(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(1));
    const Bitmap bitmap = MakePicture(static_cast<Kind>(state.range(0)), side);
    for (auto _ : state) benchmark::DoNotOptimize(codec::EncodePicture(bitmap));
    SetPerPixel(state, side);
}
BENCHMARK(BM_Encode)
    ->ArgNames({"kind", "side"})
    ->Args({kFlat, 128})
    ->Args({kIcon, 128})
    ->Args({kPhoto, 128})
    ->Args({kFlat, 1024})
    ->Args({kIcon, 1024})
    ->Args({kPhoto, 1024})
    ->Args({kTiledPhoto, 1024});

void BM_Decode(benchmark::State& state) {
    const auto side = static_cast<std::uint32_t>(state.range(1));
    // Encoding happens once, before the timed loop, so only decoding is measured.
    const auto encoded = codec::EncodePicture(MakePicture(static_cast<Kind>(state.range(0)), side));
    for (auto _ : state) benchmark::DoNotOptimize(codec::DecodePicture(encoded, pictures::kBlack));
    SetPerPixel(state, side);
}
BENCHMARK(BM_Decode)->ArgNames({"kind", "side"})->Args({kFlat, 128})->Args({kIcon, 128})->Args({kPhoto, 128});

}  // namespace

BENCHMARK_MAIN();
