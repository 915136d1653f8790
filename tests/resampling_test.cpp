#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "pictures/resampling.h"

using pictures::Bitmap;
using pictures::FlaggedPicture;
using pictures::MakeColor;

namespace {

// How much source sample s counts in output sample i along one axis,
// written as the definition reads: the share of i's interval that s covers
// when shrinking, the tent around i's centre mapped into the source when
// growing.
double Weight(std::uint32_t from, std::uint32_t to, std::uint32_t i, std::uint32_t s) {
    const double ratio = static_cast<double>(from) / to;
    if (to < from) {
        const double covered = std::min(i * ratio + ratio, s + 1.0) - std::max(i * ratio, static_cast<double>(s));
        return std::max(covered, 0.0) / ratio;
    }
    const double at = std::clamp((i + 0.5) * ratio - 0.5, 0.0, from - 1.0);
    return std::max(0.0, 1.0 - std::abs(at - s));
}

// The expected result, summed over every source pixel in two dimensions.
FlaggedPicture Reference(const FlaggedPicture& in, std::uint32_t width, std::uint32_t height) {
    FlaggedPicture out{Bitmap(width, height), std::vector<bool>(std::size_t{width} * height, false)};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            double red = 0, green = 0, blue = 0, opacity = 0;
            for (std::uint32_t sy = 0; sy < in.bitmap.height(); ++sy) {
                for (std::uint32_t sx = 0; sx < in.bitmap.width(); ++sx) {
                    const std::size_t at = std::size_t{sy} * in.bitmap.width() + sx;
                    if (!in.transparent.empty() && in.transparent[at]) continue;
                    const double w =
                        Weight(in.bitmap.width(), width, x, sx) * Weight(in.bitmap.height(), height, y, sy);
                    const pictures::Color c = in.bitmap.Pixel(sx, sy);
                    red += w * pictures::RedOf(c);
                    green += w * pictures::GreenOf(c);
                    blue += w * pictures::BlueOf(c);
                    opacity += w;
                }
            }
            if (opacity < 0.5) {
                out.transparent[std::size_t{y} * width + x] = true;
                continue;
            }
            const auto channel = [opacity](double v) {
                return static_cast<std::uint8_t>(std::floor(v / opacity + 0.5));
            };
            out.bitmap.SetPixel(x, y, MakeColor(channel(red), channel(green), channel(blue)));
        }
    }
    if (std::none_of(out.transparent.begin(), out.transparent.end(), [](bool t) { return t; })) out.transparent.clear();
    return out;
}

FlaggedPicture Gradient(std::uint32_t width, std::uint32_t height) {
    FlaggedPicture picture{Bitmap(width, height), {}};
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            picture.bitmap.SetPixel(
                x, y,
                MakeColor(static_cast<std::uint8_t>(x * 37 + y * 11), static_cast<std::uint8_t>(255 - x * 23),
                          static_cast<std::uint8_t>(y * 41 + 3)));
        }
    }
    return picture;
}

}  // namespace

TEST(Resampling, MatchesTheReferenceForEachKindOfSizeChange) {
    struct Case {
        const char* name;
        std::uint32_t fromWidth, fromHeight, toWidth, toHeight;
    };
    const Case cases[] = {
        {"shrink by 2", 8, 6, 4, 3},   {"shrink by 3.5", 7, 14, 2, 4}, {"grow by 2", 3, 2, 6, 4},
        {"aspect change", 6, 3, 3, 7}, {"one row", 9, 1, 4, 1},        {"same size", 5, 4, 5, 4},
    };
    for (const Case& c : cases) {
        const FlaggedPicture in = Gradient(c.fromWidth, c.fromHeight);
        const FlaggedPicture out = pictures::Resampled(in, c.toWidth, c.toHeight);
        const FlaggedPicture expected = Reference(in, c.toWidth, c.toHeight);
        EXPECT_EQ(out.transparent, expected.transparent) << c.name;
        const bool grows = c.toWidth > c.fromWidth || c.toHeight > c.fromHeight;
        if (!grows) {
            EXPECT_EQ(out.bitmap, expected.bitmap) << c.name;  // area averages are exact
            continue;
        }
        // Bilinear weights such as 3/7 are not exact in binary: a channel
        // that is exactly k + 1/2 may round either way.
        ASSERT_EQ(out.bitmap.pixels().size(), expected.bitmap.pixels().size()) << c.name;
        for (std::size_t i = 0; i < out.bitmap.pixels().size(); ++i) {
            const pictures::Color a = out.bitmap.pixels()[i], b = expected.bitmap.pixels()[i];
            EXPECT_LE(std::abs(pictures::RedOf(a) - pictures::RedOf(b)), 1) << c.name << " " << i;
            EXPECT_LE(std::abs(pictures::GreenOf(a) - pictures::GreenOf(b)), 1) << c.name << " " << i;
            EXPECT_LE(std::abs(pictures::BlueOf(a) - pictures::BlueOf(b)), 1) << c.name << " " << i;
        }
    }
    // Area averaging by hand: 2 x 2 of 0, 10, 20, 30 red is 15.
    FlaggedPicture four{Bitmap(2, 2), {}};
    for (std::uint32_t i = 0; i < 4; ++i) four.bitmap.pixels()[i] = MakeColor(static_cast<std::uint8_t>(i * 10), 0, 0);
    EXPECT_EQ(pictures::Resampled(four, 1, 1).bitmap.Pixel(0, 0), MakeColor(15, 0, 0));
}

// Transparent pixels lend no colour: an edge keeps its colour, not a darker
// one; a pixel that is mostly transparent stays transparent.
TEST(Resampling, TransparentPixelsLendNoColourAndStayTransparentWhereTheyWeigh) {
    FlaggedPicture edge{Bitmap(4, 2, pictures::kBlack), {true, false, false, false, true, true, true, false}};
    edge.bitmap.SetPixel(1, 0, MakeColor(200, 0, 0));
    edge.bitmap.SetPixel(2, 0, MakeColor(200, 0, 0));
    edge.bitmap.SetPixel(3, 0, MakeColor(200, 0, 0));
    edge.bitmap.SetPixel(3, 1, MakeColor(200, 0, 0));
    const FlaggedPicture out = pictures::Resampled(edge, 2, 1);
    // Left half: one of four opaque (transparent); right half: three of four, all red.
    EXPECT_EQ(out.transparent, (std::vector<bool>{true, false}));
    EXPECT_EQ(out.bitmap.Pixel(1, 0), MakeColor(200, 0, 0));
    EXPECT_EQ(Reference(edge, 2, 1).transparent, out.transparent);

    const FlaggedPicture grown = pictures::Resampled(edge, 8, 4);
    EXPECT_EQ(grown.bitmap, Reference(edge, 8, 4).bitmap);
    EXPECT_EQ(grown.transparent, Reference(edge, 8, 4).transparent);
    for (std::size_t i = 0; i < grown.transparent.size(); ++i) {
        if (!grown.transparent[i]) {
            EXPECT_EQ(grown.bitmap.pixels()[i], MakeColor(200, 0, 0)) << i;
        }
    }
}
