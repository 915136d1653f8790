// Writes the benchmarks' synthetic firmware file, for trying the programs by
// hand and measuring their memory: make_sample_firmware OUT.bin [ENTRIES]
#include <cstdlib>
#include <iostream>

#include "bench_files.h"
#include "platform/command_line.h"
#include "synthetic_firmware.h"

int main(int argc, char** argv) {
    if (platform::AsksForHelp(argc, argv)) {
        std::cout << "Usage: make_sample_firmware OUT.bin [ENTRIES]\nWrites the benchmarks' synthetic firmware file.\n";
        return 0;
    }
    if (argc < 2) {
        std::cerr << "usage: make_sample_firmware OUT.bin [ENTRIES]\n";
        return 2;
    }
    const std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1500;
    const auto fw = bench::MakeFirmware(entries, 80, 4000);
    bench::WriteBytes(argv[1], fw.bytes);
    std::cout << fw.bytes.size() << " bytes, " << fw.entries << " entries, table at " << std::hex << fw.tableOffset
              << '\n';
}
