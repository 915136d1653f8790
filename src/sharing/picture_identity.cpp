/*
 * Identifies a picture by a SHA-256 over its size, colours and transparency, whether it comes
 * decoded or as a C10 file. PictureHash walks a bitmap, while PictureHashOfFile produces the same
 * byte sequence from runs of equal pixels. The two must stay in step: a change to the byte order
 * or the transparency flag in one alone would give the same picture two hashes.
 */
#include "picture_identity.h"

#include <array>
#include <vector>

#include "codec/pixel_runs.h"
#include "codec/rgb565.h"
#include "sha256.h"
#include "text/number_text.h"

namespace sharing {
namespace {

std::string HashText(const Sha256Digest& digest) {
    return "sha256:" + text::FormatHexBytes(digest, text::HexLetters::kLower);
}

}  // namespace

// Hashed: the width and height (16 bits each, little-endian), then each
// pixel's red, green, blue and a byte 1 when it is transparent, row by row.
std::string PictureHash(const codec::DecodedPicture& picture) {
    const pictures::Bitmap& bitmap = picture.bitmap;
    const Sha256Digest digest = Sha256([&](const auto& add) {
        std::vector<std::uint8_t> bytes;
        for (const std::uint32_t side : {bitmap.width(), bitmap.height()}) {
            // Low byte first: a side of 320 gives 0x40, 0x01. Bits above the lower 16 are dropped.
            bytes.push_back(static_cast<std::uint8_t>(side));
            bytes.push_back(static_cast<std::uint8_t>(side >> 8));
        }
        add(bytes);
        std::size_t pixel = 0;
        for (std::uint32_t y = 0; y < bitmap.height(); ++y) {
            bytes.clear();
            for (std::uint32_t x = 0; x < bitmap.width(); ++x, ++pixel) {
                const pictures::Color color = bitmap.Pixel(x, y);
                bytes.push_back(pictures::RedOf(color));
                bytes.push_back(pictures::GreenOf(color));
                bytes.push_back(pictures::BlueOf(color));
                // A pixel past the end of `transparent` counts as opaque, so a short or empty list
                // is accepted.
                bytes.push_back(pixel < picture.transparent.size() && picture.transparent[pixel] ? 1 : 0);
            }
            add(bytes);
        }
    });
    return HashText(digest);
}

std::optional<codec::DecodedPicture> DecodeC10File(std::span<const std::uint8_t> file) {
    // Only a format error becomes an empty result; other exceptions pass on to the caller.
    try {
        codec::DecodedPicture decoded = codec::DecodePictureWithTransparency(file);
        if (!decoded.complete) return std::nullopt;
        return decoded;
    } catch (const codec::PictureFormatError&) {
        return std::nullopt;
    }
}

std::optional<std::string> PictureHashOfFile(std::span<const std::uint8_t> file) {
    const std::optional<codec::C10Layout> layout = codec::ReadableC10Layout(file);
    if (!layout) return std::nullopt;
    // Set while hashing and checked afterwards: the digest of a picture that breaks off is still
    // computed, then discarded.
    bool complete = false;
    const Sha256Digest digest = Sha256([&](const auto& add) {
        const std::array<std::uint8_t, 4> size = {
            static_cast<std::uint8_t>(layout->width), static_cast<std::uint8_t>(layout->width >> 8),
            static_cast<std::uint8_t>(layout->height), static_cast<std::uint8_t>(layout->height >> 8)};
        add(size);
        // Pixels as PictureHash hashes them, gathered 1,024 at a time.
        std::array<std::uint8_t, 4096> pixels;
        std::size_t filled = 0;
        complete = codec::ForEachPixelRun(file, *layout, [&](codec::PixelValue value, std::size_t count) {
            const pictures::Color color = codec::Rgb565ToColor(value.rgb565);
            const std::array<std::uint8_t, 4> pixel = {pictures::RedOf(color), pictures::GreenOf(color),
                                                       pictures::BlueOf(color),
                                                       value.transparent ? std::uint8_t{1} : std::uint8_t{0}};
            // A run may cross several buffers: 3,000 pixels starting on an empty one flush it
            // twice (2,048 pixels) and leave 952, so `filled` ends at 3,808.
            for (; count > 0; --count) {
                std::copy(pixel.begin(), pixel.end(), pixels.begin() + static_cast<std::ptrdiff_t>(filled));
                filled += pixel.size();
                // The buffer's size is a multiple of the 4 bytes per pixel, so `filled` meets it
                // exactly and no copy runs past the end.
                if (filled == pixels.size()) {
                    add(pixels);
                    filled = 0;
                }
            }
        });
        // Hands over the pixels left since the last flush; without this the tail of most pictures
        // would not count. `filled` is 0 when the last run ended on a full buffer.
        add(std::span<const std::uint8_t>(pixels.data(), filled));
    });
    if (!complete) return std::nullopt;
    return HashText(digest);
}

}  // namespace sharing
