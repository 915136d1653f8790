#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// A 24-bit colour held as 0x00BBGGRR (red in the low byte); -1 is no colour.
using Color = std::int32_t;
inline constexpr Color kNoColor = -1;
inline constexpr Color kWhite = 0x00FFFFFF;
inline constexpr Color kBlack = 0;

inline constexpr Color MakeColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return static_cast<Color>(red | (green << 8) | (blue << 16));
}
inline constexpr std::uint8_t RedOf(Color color) { return static_cast<std::uint8_t>(color); }
inline constexpr std::uint8_t GreenOf(Color color) { return static_cast<std::uint8_t>(color >> 8); }
inline constexpr std::uint8_t BlueOf(Color color) { return static_cast<std::uint8_t>(color >> 16); }

// A picture of width x height colours, row by row from the top. It depends
// on nothing, so the codec and the picture-file layer share it.
class Bitmap {
public:
    Bitmap() = default;
    // A new bitmap is filled with `fill` (white unless given).
    Bitmap(std::uint32_t width, std::uint32_t height, Color fill = kWhite);

    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    bool empty() const { return pixels_.empty(); }

    // The colour at (x, y); -1 outside the bitmap.
    Color Pixel(std::int64_t x, std::int64_t y) const;
    void SetPixel(std::uint32_t x, std::uint32_t y, Color color) { pixels_[Index(x, y)] = color; }

    // Crops or extends with white; the top-left part stays in place.
    void SetWidth(std::uint32_t width);
    void SetHeight(std::uint32_t height);

    // Pixel i lies at column i mod width, row i div width.
    std::vector<Color>& pixels() { return pixels_; }
    const std::vector<Color>& pixels() const { return pixels_; }

    friend bool operator==(const Bitmap&, const Bitmap&) = default;

private:
    std::size_t Index(std::uint32_t x, std::uint32_t y) const { return std::size_t{y} * width_ + x; }

    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::vector<Color> pixels_;
};

}  // namespace pictures
