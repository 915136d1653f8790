// The build on arbitrary work-directory contents: the five fixed files and
// a few picture files, each of a length the input gives.
#include "build/firmware_assembly.h"
#include "fuzz_input.h"
#include "platform/file.h"
#include "scratch_dir.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput input(data, size);
    EmptyScratchDir();
    const std::filesystem::path work = ScratchDir() / "work";
    std::filesystem::create_directory(work);
    const char* names[] = {"Firmware.info", "Header.bin", "Footer.bin", "ImgTbl.bin", "ScndTbl.bin",
                           "Img0.c10",      "Img1.bin",   "Img2.c10",   "img3.BIN",   "Img4.c10"};
    const std::uint8_t present = input.Byte();
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const std::size_t length = input.Byte();
        const std::vector<std::uint8_t> bytes = input.Bytes(length);
        // The fixed files are there unless the input says otherwise; pictures by choice.
        const bool write = i < 5 ? (present & 1) == 0 || i != present % 5 : (present >> (i - 4)) & 1;
        if (write) platform::WriteWholeFile(work / names[i], bytes);
    }
    // Keep the tables near the front: a table offset of up to 4 GiB makes a
    // sparse file of that length, which is valid but slow to fuzz.
    if (std::filesystem::exists(work / "Firmware.info") && std::filesystem::file_size(work / "Firmware.info") >= 4) {
        auto info = platform::ReadWholeFile(work / "Firmware.info");
        info[2] = 0;
        info[3] = 0;
        platform::WriteWholeFile(work / "Firmware.info", info);
    }

    const std::filesystem::path output = ScratchDir() / "new.bin";
    platform::WriteWholeFile(output, std::vector<std::uint8_t>{1, 2, 3});
    try {
        build::BuildFirmware(work, output);
    } catch (const std::exception&) {
        // A failed build must leave the earlier output as it was.
        if (platform::ReadWholeFile(output) != std::vector<std::uint8_t>{1, 2, 3}) __builtin_trap();
    }
    return 0;
}
