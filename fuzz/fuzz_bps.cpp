// The BPS reader on arbitrary patches, applied to a source of the first
// byte's length: it refuses or applies, never reads or writes out of bounds.
// An even first byte also makes the source and patch checksums match.
#include "fuzz_input.h"
#include "patch/bps_patch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t sourceSize = input.Byte();
    std::vector<std::uint8_t> source(sourceSize);
    for (std::size_t i = 0; i < sourceSize; ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::uint8_t> patch(input.Rest().begin(), input.Rest().end());
    // Mostly the checksums are made to match, so that mutations reach the
    // actions instead of ending at the patch's own CRC32.
    if ((sourceSize & 1) == 0 && patch.size() >= 16) {
        const auto put = [&patch](std::size_t at, std::uint32_t value) {
            for (int i = 0; i < 4; ++i) patch[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
        };
        put(patch.size() - 12, patch::Crc32(source));
        put(patch.size() - 4, patch::Crc32(std::span(patch).first(patch.size() - 4)));
    }
    try {
        const std::vector<std::uint8_t> target = patch::ApplyBpsPatch(patch, source, 1u << 20);
        if (target.size() != patch::ReadBpsHeader(patch).targetSize) __builtin_trap();
    } catch (const patch::BpsError&) {}
    return 0;
}
