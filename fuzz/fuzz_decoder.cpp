// The C10 decoder on arbitrary bytes, display colour and transparency switch;
// the picture's hash and fingerprints read straight from the operations must
// agree with the decoded picture.
#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "codec/picture_fingerprint.h"
#include "fuzz_input.h"
#include "sharing/picture_identity.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const bool showTransparency = flags & 1;
    const pictures::Color displayColor = static_cast<pictures::Color>(input.U32() & 0xFFFFFF);
    std::vector<std::uint8_t> picture(input.Rest().begin(), input.Rest().end());
    // Mostly a trailer of at most 255 x 255, so that time goes into the
    // operations rather than into filling pictures of millions of pixels.
    if ((flags & 2) == 0 && picture.size() >= 4) {
        picture[picture.size() - 3] = 0;
        picture[picture.size() - 1] = 0;
    }
    try {
        const auto decoded = codec::DecodePictureWithTransparency(
            picture, showTransparency ? std::optional(displayColor) : std::nullopt);
        if (decoded.bitmap.pixels().size() != decoded.transparent.size()) __builtin_trap();
    } catch (const codec::PictureFormatError&) {}
    const auto whole = sharing::DecodeC10File(picture);
    const auto hash = sharing::PictureHashOfFile(picture);
    if (hash != (whole ? std::optional(sharing::PictureHash(*whole)) : std::nullopt)) __builtin_trap();
    const auto fingerprint = codec::PictureFingerprint(picture), start = codec::PictureStartFingerprint(picture);
    if (fingerprint.has_value() != whole.has_value()) __builtin_trap();
    // A whole picture has a start; a small one's start is its fingerprint.
    if (whole && !start) __builtin_trap();
    if (whole && whole->bitmap.pixels().size() <= codec::kFingerprintedStartPixels && start != fingerprint) {
        __builtin_trap();
    }
    return 0;
}
