// Picture packs from anywhere, applied to a small work directory: the first
// byte chooses a dry run (bit 0) and pairing by index (bit 1), the rest is
// the pack. An apply refuses or applies, and afterwards every picture of the
// folder is still a whole C10 picture and its other files are as they were.
#include <map>

#include "fuzz_input.h"
#include "platform/file.h"
#include "scratch_dir.h"
#include "sharing/picture_identity.h"
#include "sharing/picture_pack.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Entry 0: a red 4 x 4 picture, entry 1: a green 2 x 2 one (palette runs),
// each followed by its trailer; the other files as an unpack writes them.
const std::map<std::string, Bytes>& WorkFiles() {
    static const std::map<std::string, Bytes> files = {
        {"Header.bin", Bytes(96, 0)},
        {"ImgTbl.bin", {4, 0, 4, 0, 0x60, 0, 0, 2, 2, 0, 2, 0, 0x80, 0, 0, 2}},
        {"ScndTbl.bin", {}},
        {"Footer.bin", Bytes(6, 0xF0)},
        {"Firmware.info", {0x60, 0, 0, 0, 0, 0, 0, 2}},
        {"Img0.c10", {9, 1, 0x00, 0xF8, 0xD0, 0, 4, 0, 4, 0}},
        {"Img1.c10", {9, 1, 0xE0, 0x07, 0xC4, 0, 2, 0, 2, 0}},
    };
    return files;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    const std::uint8_t choice = input.Byte();
    EmptyScratchDir();
    const std::filesystem::path work = ScratchDir() / "work";
    std::filesystem::create_directory(work);
    for (const auto& [name, bytes] : WorkFiles()) platform::WriteWholeFile(work / name, bytes);
    const std::filesystem::path pack = ScratchDir() / "pack.zip";
    platform::WriteWholeFile(pack, Bytes(input.Rest().begin(), input.Rest().end()));

    sharing::ApplyOptions options;
    options.dryRun = (choice & 1) != 0;
    options.byIndex = (choice & 2) != 0;
    try {
        sharing::ApplyPack(pack, work, options);
    } catch (const std::exception&) {}
    for (const auto& [name, bytes] : WorkFiles()) {
        const Bytes now = platform::ReadWholeFileUpTo(work / name, 1u << 20);
        const bool picture = name.ends_with(".c10");
        if (picture ? !sharing::DecodeC10File(now) : now != bytes) __builtin_trap();
    }
    return 0;
}
