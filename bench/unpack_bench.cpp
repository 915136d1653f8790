// Unpack speed against baselines that do only the unavoidable file work.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

#include "bench_files.h"
#include "run_unpack.h"
#include "synthetic_firmware.h"
#include "unpack/unpack_job.h"

namespace {

using bench::ScratchDir;

void RunUnpack(const std::filesystem::path& firmware, const std::filesystem::path& dir, std::uint32_t tableOffset,
               benchmark::State& state) {
    const std::string error = bench::RunUnpack(firmware, dir, tableOffset);
    if (!error.empty()) state.SkipWithError(error.c_str());
}

// 8 MB, 1,750 items on both sides of the tables, table searched.
bench::SyntheticFirmware EightMegabytes() { return bench::MakeFirmware(1750, 72, 3600); }

void BM_Unpack8MB(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = EightMegabytes();
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    for (auto _ : state) RunUnpack(scratch / "fw.bin", scratch / "work", unpack::kSearchForTable, state);
    state.counters["MB"] = fw.bytes.size() / 1e6;
    state.counters["files"] = static_cast<double>(bench::CountFiles(scratch / "work"));
}
BENCHMARK(BM_Unpack8MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reads the same file once and writes the same bytes into as many files.
void BM_Unpack8MBBaseline(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = EightMegabytes();
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    const std::size_t files = fw.entries + 5;
    std::filesystem::create_directory(scratch / "work");
    for (auto _ : state) {
        const auto bytes = bench::ReadBytes(scratch / "fw.bin");
        const std::size_t piece = bytes.size() / files;
        for (std::size_t i = 0; i < files; ++i) {
            const std::size_t count = i + 1 == files ? bytes.size() - i * piece : piece;
            bench::WriteBytes(scratch / "work" / ("Img" + std::to_string(i) + ".c10"), bytes.data() + i * piece, count);
        }
    }
}
BENCHMARK(BM_Unpack8MBBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// 64 MB without a table: the search runs over the whole file to result 3.
void BM_Unpack64MBNoTable(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmwareWithoutTable(64u << 20));
    for (auto _ : state) RunUnpack(scratch / "fw.bin", scratch / "work", unpack::kSearchForTable, state);
}
BENCHMARK(BM_Unpack64MBNoTable)->Unit(benchmark::kMillisecond)->UseRealTime();

// Reading the same file once in 128 KiB chunks.
void BM_Read64MBBaseline(benchmark::State& state) {
    ScratchDir scratch;
    bench::WriteBytes(scratch / "fw.bin", bench::MakeFirmwareWithoutTable(64u << 20));
    for (auto _ : state) benchmark::DoNotOptimize(bench::ReadInChunks(scratch / "fw.bin"));
}
BENCHMARK(BM_Read64MBBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// Growth in the number of entries: small items, so the per-entry rules dominate.
void BM_UnpackEntries(benchmark::State& state) {
    ScratchDir scratch;
    const auto fw = bench::MakeFirmware(static_cast<std::size_t>(state.range(0)), 4, 24);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    for (auto _ : state) RunUnpack(scratch / "fw.bin", scratch / "work", fw.tableOffset, state);
    state.counters["us_per_entry"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_UnpackEntries)->Arg(1000)->Arg(10000)->Arg(65535)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
