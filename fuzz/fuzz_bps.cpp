// The BPS reader on arbitrary patches, applied to a source of the first
// byte's length: it refuses or applies, never reads or writes out of bounds.
#include "fuzz_input.h"
#include "patch/bps_patch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t sourceSize = input.Byte();
    std::vector<std::uint8_t> source(sourceSize);
    for (std::size_t i = 0; i < sourceSize; ++i) source[i] = static_cast<std::uint8_t>(i * 7);
    const std::vector<std::uint8_t> patch(input.Rest().begin(), input.Rest().end());
    try {
        const std::vector<std::uint8_t> target = patch::ApplyBpsPatch(patch, source, 1u << 20);
        if (target.size() != patch::ReadBpsHeader(patch).targetSize) __builtin_trap();
    } catch (const patch::BpsError&) {}
    return 0;
}
