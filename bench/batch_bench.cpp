// Export and import of a 1,500-entry work directory against unpacking the
// same firmware.
#include <benchmark/benchmark.h>

#include "batch_export.h"
#include "batch_import.h"
#include "bench_files.h"
#include "synthetic_firmware.h"
#include "run_unpack.h"

namespace {

using bench::ScratchDir;

void Unpack(const ScratchDir& scratch, std::uint32_t tableOffset) {
    bench::RunUnpack(scratch / "fw.bin", scratch / "work", tableOffset);
}

std::uint32_t WriteFirmware(const ScratchDir& scratch) {
    const auto fw = bench::MakeFirmware(1500, 80, 4000);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    return fw.tableOffset;
}

void BM_UnpackSameFirmware(benchmark::State& state) {
    ScratchDir scratch;
    const std::uint32_t tableOffset = WriteFirmware(scratch);
    for (auto _ : state) Unpack(scratch, tableOffset);
}
BENCHMARK(BM_UnpackSameFirmware)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ExportPng(benchmark::State& state) {
    ScratchDir scratch;
    Unpack(scratch, WriteFirmware(scratch));
    std::size_t pictures = 0;
    for (auto _ : state) pictures = cli::ExportPictures(scratch / "work", scratch / "out", {}).exported;
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportPng(benchmark::State& state) {
    ScratchDir scratch;
    Unpack(scratch, WriteFirmware(scratch));
    cli::ExportPictures(scratch / "work", scratch / "out", {});
    std::filesystem::remove(scratch / "out" / cli::kContactSheetName);
    std::size_t replaced = 0;
    for (auto _ : state) replaced = cli::ImportPictures(scratch / "work", scratch / "out", {}).replaced.size();
    state.counters["pictures"] = static_cast<double>(replaced);
}
BENCHMARK(BM_ImportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
