// The BPS writer on arbitrary pairs: the first two bytes say where the
// rest splits into source and target (the target repeated as the third
// byte says, so that copies within it are tried). Every patch it writes
// must give the target back exactly.
#include "fuzz_input.h"
#include "patch/bps_patch.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::size_t split = input.Byte() | (std::size_t{input.Byte()} << 8);
    const std::size_t repeats = 1 + input.Byte() % 4;
    const std::span<const std::uint8_t> rest = input.Rest();
    const std::size_t sourceSize = std::min(split, rest.size());
    const std::vector<std::uint8_t> source(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(sourceSize));
    std::vector<std::uint8_t> target;
    for (std::size_t i = 0; i < repeats; ++i)
        target.insert(target.end(), rest.begin() + static_cast<std::ptrdiff_t>(sourceSize), rest.end());
    const std::vector<std::uint8_t> patch = patch::CreateBpsPatch(source, target, "{}");
    if (patch::ApplyBpsPatch(patch, source, target.size()) != target) __builtin_trap();
    return 0;
}
