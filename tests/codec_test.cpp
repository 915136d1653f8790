/*
 * Pins down the picture codec byte by byte: how 16-bit colours are reduced, how the decoder reads
 * each operation and what it does with damaged data, and which bytes the encoder chooses.
 * Hand-written vectors fix the format from both sides. Larger pictures then test the palette when
 * there are more colours than slots, and random ones go through the encoder and back. Transparency
 * runs through all of it as one reserved 16-bit value, which counts as transparent only when it is
 * used through the palette.
 */
#include <gtest/gtest.h>

#include <random>

#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "codec/encoder.h"
#include "codec/rgb565.h"
#include "test_colors.h"

using namespace codec;
using namespace pictures;
using namespace testing_support;
using Bytes = std::vector<std::uint8_t>;

TEST(Rgb565, ConversionsDropTheLowBits) {
    // Red and blue keep five bits and green six, and the lost low bits come back as zeros: 31 * 8
    // = 248 and 63 * 4 = 252.
    EXPECT_EQ(Rgb565ToColor(0xFFFF), MakeColor(248, 252, 248));
    EXPECT_EQ(Rgb565ToColor(kTransparencyMarker), MakeColor(0, 0, 8));
    EXPECT_EQ(ColorToRgb565(kPink), 0xE811);
    EXPECT_EQ(Reduced(kPink), MakeColor(232, 0, 136));
    // The counter is wider than 16 bits, as a 16-bit one could not pass 0xFFFF to end the loop. A
    // step of 97 samples the range.
    for (std::uint32_t value = 0; value <= 0xFFFF; value += 97) {
        EXPECT_EQ(ColorToRgb565(Rgb565ToColor(static_cast<std::uint16_t>(value))), value);
    }
}

TEST(Decoder, Vectors) {
    struct Case {
        const char* what;
        Bytes data;
        bool showTransparency;
        std::uint32_t width, height;
        std::vector<Color> pixels;  // one colour repeated when it holds a single entry
    };
    const Color red = MakeColor(248, 0, 0);
    // The data is a 9, the palette size P, P colours of two bytes, the operations, and a trailer
    // with width and height, all low byte first. The top two bits of an operation give its kind
    // and the low six its count: 0xC0 repeats a palette index, 0x80 repeats a colour, 0x40 lists
    // indexes and 0x00 lists colours. In the first case 0xFF is a run of 63, 0xE4 a run of 36 and
    // 0x41 a single index, together 100 pixels.
    const std::vector<Case> cases = {
        {"runs and one literal index",
         {9, 1, 0, 0xF8, 0xFF, 0, 0xE4, 0, 0x41, 0, 0x0A, 0, 0x0A, 0},
         false,
         10,
         10,
         {red}},
        {"marker shown in the display colour",
         {9, 2, 1, 0, 0, 0, 0x41, 0, 0x41, 1, 0x41, 1, 3, 0, 1, 0},
         true,
         3,
         1,
         {MakeColor(232, 0, 136), 0, 0}},
        {"marker in its own colour",
         {9, 2, 1, 0, 0, 0, 0x41, 0, 0x41, 1, 0x41, 1, 3, 0, 1, 0},
         false,
         3,
         1,
         {MakeColor(0, 0, 8), 0, 0}},
        {"empty colour run takes three bytes",
         {9, 1, 0, 0xF8, 0x80, 0x12, 0x34, 0x41, 0, 0, 1, 0, 1, 0},
         false,
         1,
         1,
         {red}},
        {"empty literal groups take one byte", {9, 1, 0, 0xF8, 0x00, 0x40, 0x41, 0, 1, 0, 1, 0}, false, 1, 1, {red}},
        {"0xFFFF is not white", {9, 0, 0x01, 0xFF, 0xFF, 0, 1, 0, 1, 0}, false, 1, 1, {MakeColor(248, 252, 248)}},
        {"a long stream is cut", {9, 1, 0, 0xF8, 0xC5, 0, 2, 0, 1, 0}, false, 2, 1, {red}},
        {"a short stream leaves black; trailer bytes read as operations",
         {9, 1, 0, 0xF8, 0xC1, 0, 4, 0, 1, 0},
         false,
         4,
         1,
         {red, 0, 0, 0}},
        {"operands past the end end the decoding",
         {9, 1, 0, 0xF8, 0xC2, 0, 0x03, 3, 0, 1, 0},
         false,
         3,
         1,
         {red, red, 0}},
        {"an index of P or more ends the decoding",
         {9, 1, 0, 0xF8, 0x43, 0, 0, 1, 0xC2, 0, 5, 0, 1, 0},
         false,
         5,
         1,
         {red, red, 0, 0, 0}},
        {"an empty palette run may name any index", {9, 1, 0, 0xF8, 0xC0, 9, 0x41, 0, 1, 0, 1, 0}, false, 1, 1, {red}},
        {"zero width", {9, 1, 0, 0xF8, 0xC5, 0, 0, 0, 5, 0}, false, 0, 5, {}},
    };
    for (const Case& c : cases) {
        // The display colour replaces transparent pixels and is itself reduced to 16 bits, which
        // is why kPink appears as (232, 0, 136) in the vectors.
        const Bitmap bitmap = DecodePicture(c.data, c.showTransparency ? std::optional(kPink) : std::nullopt);
        EXPECT_EQ(bitmap.width(), c.width) << c.what;
        EXPECT_EQ(bitmap.height(), c.height) << c.what;
        std::vector<Color> expected = c.pixels;
        // A single expected colour is spread over the whole picture. The empty list of the zero
        // width case has to stay empty.
        if (expected.size() == 1) expected.assign(std::size_t{c.width} * c.height, c.pixels[0]);
        EXPECT_EQ(bitmap.pixels(), expected) << c.what;
    }
}

TEST(Decoder, RefusesDataThatCannotBeAPicture) {
    EXPECT_THROW(DecodePicture(Bytes{}), PictureFormatError);
    EXPECT_THROW(DecodePicture(Bytes{9, 2, 1, 0, 0, 0, 1, 0}), PictureFormatError);  // 2 + 4 + 4 needed
    // Six bytes are the least that can be a picture: the two leading bytes, an empty palette and
    // the trailer. Missing operations are no error.
    EXPECT_NO_THROW(DecodePicture(Bytes{9, 0, 1, 0, 1, 0}));
    EXPECT_THROW(DecodePicture(Bytes{9, 0, 0x01, 0x10, 0x01, 0x10}), PictureFormatError);  // 4097 x 4097
    EXPECT_NO_THROW(DecodePicture(Bytes{9, 0, 0x00, 0x10, 0x00, 0x10}));                   // 4096 x 4096
}

TEST(Encoder, Vectors) {
    struct Case {
        const char* what;
        Bitmap bitmap;
        std::optional<Color> transparent;
        Bytes expected;
    };
    // One blue, 100 red and one green pixel. Red is by far the most frequent, yet the expected
    // palette starts with blue: while all colours fit, they stay in order of appearance.
    Bitmap hundredRed(102, 1, kRed);
    hundredRed.SetPixel(0, 0, kBlue);
    hundredRed.SetPixel(101, 0, kGreen);
    // The last pixel is written on its own even when it continues a run, so 100 red pixels become
    // 63 + 36 + 1, while the 100 reds that green follows become 63 + 37. A zero byte is added
    // before the trailer when its position would be odd, as in the second case. With a transparent
    // colour given, an opaque pixel with the marker's value is written as black so that it does
    // not turn transparent.
    const std::vector<Case> cases = {
        {"10 x 10 red",
         Bitmap(10, 10, kRed),
         std::nullopt,
         {9, 1, 0, 0xF8, 0xFF, 0, 0xE4, 0, 0x41, 0, 0x0A, 0, 0x0A, 0}},
        {"palette in order of first appearance",
         Row({kRed, kGreen, kBlue, kBlue}),
         std::nullopt,
         {9, 3, 0, 0xF8, 0xE0, 0x07, 0x1F, 0, 0x42, 0, 1, 0x41, 2, 0x41, 2, 0, 4, 0, 1, 0}},
        {"runs of 63 and 37", hundredRed, std::nullopt, {9,    3, 0x1F, 0, 0,    0xF8, 0xE0, 0x07, 0x41, 0,
                                                         0xFF, 1, 0xE5, 1, 0x41, 2,    0x66, 0,    1,    0}},
        {"transparent white; a marker-valued pixel turns black",
         Row({kWhite, MakeColor(0, 0, 8), kBlack}),
         kWhite,
         {9, 2, 1, 0, 0, 0, 0x41, 0, 0x41, 1, 0x41, 1, 3, 0, 1, 0}},
        {"transparent black",
         Row({kBlack, MakeColor(0, 0, 8)}),
         kBlack,
         {9, 2, 1, 0, 0, 0, 0x41, 0, 0x41, 1, 2, 0, 1, 0}},
        {"no pixels", Bitmap(0, 5), std::nullopt, {9, 0, 0, 0, 5, 0}},
        {"two colours, one 16-bit value",
         Row({MakeColor(8, 0, 0), MakeColor(15, 3, 7), kRed}),
         std::nullopt,
         {9, 2, 0, 0x08, 0, 0xF8, 0xC2, 0, 0x41, 1, 3, 0, 1, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(EncodePicture(c.bitmap, c.transparent), c.expected) << c.what;
}

TEST(Encoder, With128ColoursThePaletteKeepsThe127MostFrequentInFirstAppearanceOrder) {
    Bitmap bitmap(16, 8);
    for (std::uint32_t i = 0; i < 128; ++i) bitmap.pixels()[i] = Rgb565ToColor(static_cast<std::uint16_t>(0x1000 + i));
    const Bytes encoded = EncodePicture(bitmap);
    // 2 + 127 * 2 = 256 bytes up to the end of the palette, then index groups of 63, 63 and 1
    // taking 64 + 64 + 2 = 130, and 3 for the literal colour. That makes 389, padded to 390, and
    // the trailer brings it to 394.
    ASSERT_EQ(encoded.size(), 394u);
    EXPECT_EQ(encoded[1], 127);
    // Each colour occurs once, so the order of appearance decides and the last one, 0x107F, gets
    // no slot. Slot 126 holds 0x107E.
    EXPECT_EQ(encoded[2 + 2 * 126], 0x7E);  // the 127th colour in pixel order
    EXPECT_EQ(encoded[256], 0x40 + 63);
    EXPECT_EQ(encoded[256 + 64], 0x40 + 63);
    EXPECT_EQ(encoded[256 + 128], 0x40 + 1);
    EXPECT_EQ(encoded[256 + 130], 0x01);  // one literal colour: the last pixel, 0x107F
    EXPECT_EQ(encoded[256 + 131], 0x7F);
    EXPECT_EQ(encoded[256 + 132], 0x10);

    // More frequent colours come first; equal counts keep their order.
    Bitmap frequent(16, 9);
    for (std::uint32_t i = 0; i < 144; ++i) {
        // Pixels 0 to 127 have a colour each and the last 16 share 0x1080. With 129 colours the
        // palette is sorted by count, so 0x1080 comes first and the single ones follow up to
        // 0x107D in slot 126.
        frequent.pixels()[i] = Rgb565ToColor(static_cast<std::uint16_t>(0x1000 + std::min<std::uint32_t>(i, 128)));
    }
    const Bytes sorted = EncodePicture(frequent);
    EXPECT_EQ(sorted[1], 127);
    EXPECT_EQ(Bytes(sorted.begin() + 2, sorted.begin() + 8), (Bytes{0x80, 0x10, 0x00, 0x10, 0x01, 0x10}));
    EXPECT_EQ(sorted[2 + 2 * 126], 0x7D);
}

TEST(Encoder, ARareTransparentPixelTakesTheLastPaletteSlotAndStaysTransparent) {
    // 128 colours, each twice, and one transparent pixel last: the marker
    // is the rarest colour, so it takes slot 126 from the 127th colour.
    Bitmap bitmap(257, 1);
    for (std::uint32_t i = 0; i < 256; ++i)
        bitmap.pixels()[i] = Rgb565ToColor(static_cast<std::uint16_t>(0x1000 + i / 2));
    std::vector<bool> transparent(257, false);
    transparent[256] = true;
    // Pixel 256 is marked by its flag and not by a colour. The marker needs a palette slot however
    // rare it is, because a literal of the same value decodes as opaque.
    const Bytes encoded = EncodePicture(bitmap, std::nullopt, transparent);
    ASSERT_EQ(encoded[1], 127);
    EXPECT_EQ(encoded[2 + 2 * 125], 0x7D);  // the first 126 colours keep their order
    EXPECT_EQ(encoded[2 + 2 * 126], 0x01);  // the marker, 0x0001
    EXPECT_EQ(encoded[2 + 2 * 126 + 1], 0x00);
    const codec::DecodedPicture decoded = codec::DecodePictureWithTransparency(encoded);
    EXPECT_EQ(decoded.transparent, transparent);
    // Pixel 252 has the colour 0x1000 + 252 / 2 = 0x107E, the one that gave up its slot.
    EXPECT_EQ(decoded.bitmap.Pixel(252, 0), Rgb565ToColor(0x107E));  // the dropped colour, as a literal
}

TEST(Encoder, WithTransparencyFromFlagsAPixelOfTheMarkersValueStaysOpaque) {
    // (0, 0, 8) and (7, 3, 15) reduce to the marker's value; the second
    // pixel alone is flagged. With flags, the others stay opaque literals
    // outside the palette; without flags or colour, the marker's value is a
    // palette colour and so transparent.
    const Bitmap bitmap = Row({MakeColor(0, 0, 8), kRed, MakeColor(7, 3, 15), MakeColor(0, 0, 8)});
    const std::vector<bool> flags = {false, true, false, false};
    const Bytes encoded = EncodePicture(bitmap, std::nullopt, flags);
    EXPECT_EQ(Bytes(encoded.begin(), encoded.begin() + 4), (Bytes{9, 1, 0x01, 0x00}));  // the marker alone
    const DecodedPicture decoded = DecodePictureWithTransparency(encoded);
    EXPECT_EQ(decoded.transparent, flags);
    EXPECT_EQ(decoded.bitmap.Pixel(0, 0), MakeColor(0, 0, 8));
    EXPECT_EQ(decoded.bitmap.Pixel(2, 0), MakeColor(0, 0, 8));
    // Flags that are all false are not the same as no flags: they state that nothing is
    // transparent, so even pixels with the marker's value come back opaque.
    EXPECT_EQ(
        DecodePictureWithTransparency(EncodePicture(bitmap, std::nullopt, std::vector<bool>(4, false))).transparent,
        std::vector<bool>(4, false));
    EXPECT_EQ(DecodePictureWithTransparency(EncodePicture(bitmap)).transparent,
              (std::vector<bool>{true, false, true, true}));
}

TEST(Encoder, DecodingGivesBackEveryPixelsSixteenBitReduction) {
    // The fixed seed gives the same pictures on every run, so a failure can be repeated.
    std::mt19937 random(20261216);
    // An ASSERT in here leaves only the lambda, so the remaining pictures are still checked after
    // a failure.
    auto check = [](const Bitmap& bitmap, const char* what) {
        const Bitmap decoded = DecodePicture(EncodePicture(bitmap));
        ASSERT_EQ(decoded.width(), bitmap.width()) << what;
        ASSERT_EQ(decoded.height(), bitmap.height()) << what;
        for (std::size_t i = 0; i < bitmap.pixels().size(); ++i) {
            ASSERT_EQ(decoded.pixels()[i], Reduced(bitmap.pixels()[i])) << what << " pixel " << i;
        }
    };
    for (int round = 0; round < 20; ++round) {
        const std::uint32_t width = 1 + random() % 140, height = 1 + random() % 140;
        Bitmap noise(width, height), icon(width, height), many(width, height);
        std::vector<Color> iconColours;
        // The bound is drawn anew on each pass. It is at least 1, so the first pass takes place
        // and iconColours[0] exists for the loop below.
        for (int k = 0; k < 1 + static_cast<int>(random() % 40); ++k)
            iconColours.push_back(static_cast<Color>(random() & 0xFFFFFF));
        for (std::size_t i = 0; i < noise.pixels().size(); ++i) {
            noise.pixels()[i] = static_cast<Color>(random() & 0xFFFFFF);
            // Icon-like: long runs of a few colours.
            icon.pixels()[i] = random() % 8 == 0 ? iconColours[random() % iconColours.size()]
                                                 : (i == 0 ? iconColours[0] : icon.pixels()[i - 1]);
            // Many colours, most of them repeated: a gradient with some noise.
            many.pixels()[i] = MakeColor(static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>(i / 256),
                                         static_cast<std::uint8_t>(random() % 3 == 0 ? random() : 0));
        }
        check(noise, "noise");
        check(icon, "icon");
        check(many, "many colours");
    }
    // The next two cover the end of the stream, where the last pixel is written separately: no
    // pixel before it, then one of the same colour.
    check(Bitmap(1, 1, kRed), "one pixel");
    check(Row({kRed, kRed}), "two equal pixels at the end");
    // 300 * 300 is 90000, more than a 16-bit count of one colour could hold.
    check(Bitmap(300, 300, kBlue), "more than 65535 pixels of one colour");
}

TEST(Encoder, TransparentPixelsDecodeToTheDisplayColour) {
    Bitmap bitmap(4, 1, kRed);
    bitmap.SetPixel(1, 0, kGreen);
    // The encoder turns green into the marker and the decoder shows the marker as blue, so green
    // itself does not come back. Both the kept and the shown colours arrive in their 16-bit
    // reduction.
    const Bitmap shown = DecodePicture(EncodePicture(bitmap, kGreen), kBlue);
    EXPECT_EQ(shown.pixels(), (std::vector<Color>{Reduced(kRed), Reduced(kBlue), Reduced(kRed), Reduced(kRed)}));
}
