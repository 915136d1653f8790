// Writes the benchmarks' synthetic firmware file, for trying the programs by
// hand and measuring their memory: make_sample_firmware OUT.bin [ENTRIES] [text]
#include <cstdlib>
#include <iostream>
#include <string>

#include "bench_files.h"
#include "platform/command_line.h"
#include "synthetic_firmware.h"

int main(int argc, char** argv) {
    // Help is asked for before the argument count is checked, so it goes to standard output with
    // status 0, while a missing file name prints the usage to standard error with status 2.
    if (platform::AsksForHelp(argc, argv)) {
        std::cout
            << "Usage: make_sample_firmware OUT.bin [ENTRIES] [text]\nWrites the benchmarks' synthetic firmware file "
               "(\"text\": the one whose pictures all differ and whose raw items are text-like).\n";
        return 0;
    }
    if (argc < 2) {
        std::cerr << "usage: make_sample_firmware OUT.bin [ENTRIES] [text]\n";
        return 2;
    }
    const std::size_t entries = argc > 2 ? std::strtoul(argv[2], nullptr, 10) : 1500;
    // The word counts only as the third argument, so ENTRIES has to be given before it.
    const bool text = argc > 3 && std::string(argv[3]) == "text";
    const auto fw = text ? bench::MakeTextFirmware(entries, 80, 4000) : bench::MakeFirmware(entries, 80, 4000);
    bench::WriteBytes(argv[1], fw.bytes);
    // std::hex comes after the size and the entry count, so only the table offset is printed in
    // hexadecimal.
    std::cout << fw.bytes.size() << " bytes, " << fw.entries << " entries, table at " << std::hex << fw.tableOffset
              << '\n';
}
