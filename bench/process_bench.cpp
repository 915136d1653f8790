// Whole-process figures, as a user meets them: c100pic-cli against the
// plain tools that do only the unavoidable file work (cat, split), each
// started as a process, timed from start to exit, with its peak memory.
// peak_MB is the largest of the runs.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_files.h"
#include "process_run.h"
#include "synthetic_firmware.h"

namespace {

using bench::ScratchDir;

using bench::ProcessRun;

ProcessRun Run(const std::vector<std::string>& command) { return bench::RunProcess(C100PIC_PEAK_MEMORY, command); }

void Measure(benchmark::State& state, const std::vector<std::string>& command, int expectedStatus) {
    double peak = 0;
    for (auto _ : state) {
        const ProcessRun run = Run(command);
        if (run.status != expectedStatus) {
            state.SkipWithError(("exit status " + std::to_string(run.status)).c_str());
            return;
        }
        state.SetIterationTime(run.seconds);
        peak = std::max(peak, run.peakMegabytes);
    }
    state.counters["peak_MB"] = peak;
}

const std::string kCli = C100PIC_CLI;

// Search of 64 MB with no table, to result 3 (exit status 1).
void BM_CliSearch64MB(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmwareWithoutTable(64u << 20));
    Measure(state, {kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()}, 1);
}
BENCHMARK(BM_CliSearch64MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Cat64MB(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmwareWithoutTable(64u << 20));
    Measure(state, {"cat", (scratch / "fw.bin").string()}, 0);
}
BENCHMARK(BM_Cat64MB)->Unit(benchmark::kMillisecond)->UseManualTime();

// Unpack of 8 MB and 1,750 items, table searched, against split into as many files.
void BM_CliUnpack8MB(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmware(1750, 72, 3600).bytes);
    Measure(state, {kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()}, 0);
}
BENCHMARK(BM_CliUnpack8MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_Split8MB(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmware(1750, 72, 3600).bytes);
    std::filesystem::create_directory(scratch / "parts");
    Measure(state,
            {"split", "-a", "4", "-n", "1755", (scratch / "fw.bin").string(), (scratch / "parts" / "x").string()}, 0);
}
BENCHMARK(BM_Split8MB)->Unit(benchmark::kMillisecond)->UseManualTime();

// Peak memory of unpacking a 256 MB firmware whose 1,750 items total 8 MB.
void BM_CliUnpack256MB(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmware(1750, 72, 3600, 248u << 20).bytes);
    Measure(state, {kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()}, 0);
}
BENCHMARK(BM_CliUnpack256MB)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Peak memory of unpacking a 248 MB firmware of two raw items of 124 MB,
// which are copied in pieces, and of building it again.
void BM_CliUnpack248MBRawItems(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmware(6, 72, 124u << 20).bytes);
    Measure(state, {kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()}, 0);
}
BENCHMARK(BM_CliUnpack248MBRawItems)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void BM_CliBuild248MBRawItems(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmware(6, 72, 124u << 20).bytes);
    Run({kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()});
    Measure(state, {kCli, "build", "--no-backup", (scratch / "work").string(), (scratch / "new.bin").string()}, 0);
}
BENCHMARK(BM_CliBuild248MBRawItems)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Peak memory of a build whose Firmware.info puts the table 2 GB on: the new
// file is 2 GB of holes.
void BM_CliBuildFarTable(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = bench::MakeFirmware(1750, 72, 3600);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    Run({kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()});
    std::vector<std::uint8_t> info = bench::ReadBytes(scratch / "work" / "Firmware.info");
    info[3] = 0x7F;  // table offset 7FxxxxxxXh
    bench::WriteBytes(scratch / "work" / "Firmware.info", info);
    Measure(state, {kCli, "build", "--no-backup", (scratch / "work").string(), (scratch / "new.bin").string()}, 0);
}
BENCHMARK(BM_CliBuildFarTable)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// Build of the 1,755 files of the 8 MB unpack against cat of them into one file.
void BM_CliBuild8MB(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = bench::MakeFirmware(1750, 72, 3600);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    Run({kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()});
    Measure(state, {kCli, "build", "--no-backup", (scratch / "work").string(), (scratch / "new.bin").string()}, 0);
}
BENCHMARK(BM_CliBuild8MB)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_CatWorkDirectory8MB(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = bench::MakeFirmware(1750, 72, 3600);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    Run({kCli, "unpack", (scratch / "fw.bin").string(), (scratch / "work").string()});
    Measure(state, {"sh", "-c", "cat \"$0\"/* > \"$1\"", (scratch / "work").string(), (scratch / "new.bin").string()},
            0);
}
BENCHMARK(BM_CatWorkDirectory8MB)->Unit(benchmark::kMillisecond)->UseManualTime();

// Start-up: the help text against a plain C++ program that prints one.
void BM_CliHelp(benchmark::State& state) { Measure(state, {kCli, "--help"}, 0); }
BENCHMARK(BM_CliHelp)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_PlainProgram(benchmark::State& state) { Measure(state, {C100PIC_PLAIN_PROGRAM}, 0); }
BENCHMARK(BM_PlainProgram)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
