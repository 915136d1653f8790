// The C10 decoder on arbitrary bytes, display colour and transparency switch.
#include "codec/c10_format.h"
#include "codec/decoder.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const bool showTransparency = input.Byte() & 1;
    const codec::Color displayColor = static_cast<codec::Color>(input.U32() & 0xFFFFFF);
    try {
        const auto picture = codec::DecodePictureWithTransparency(input.Rest(), displayColor, showTransparency);
        if (picture.bitmap.pixels().size() != picture.transparent.size()) __builtin_trap();
    } catch (const codec::PictureFormatError&) {
    }
    return 0;
}
