// Build speed against a baseline that reads the same files and writes one
// file of the same size; and the share of the build that its verification
// (unpacking the new file again in memory) takes.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench_files.h"
#include "build/build_verification.h"
#include "build/firmware_assembly.h"
#include "build/firmware_build.h"
#include "platform/replacing_file.h"
#include "run_unpack.h"
#include "synthetic_firmware.h"

namespace {

using bench::ScratchDir;

// The 8 MB, 1,500-item firmware taken apart into scratch/work.
void PrepareWorkDir(const ScratchDir& scratch) {
    const auto fw = bench::MakeFirmware(1500, 80, 4000);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    bench::RunUnpack(scratch / "fw.bin", scratch / "work", fw.tableOffset);
}

void BM_Build8MB(benchmark::State& state) {
    ScratchDir scratch;
    PrepareWorkDir(scratch);
    for (auto _ : state) {
        if (!build::BuildFirmware(scratch / "work", scratch / "new.bin", {.keepBackup = false}).Verified()) {
            state.SkipWithError("the build did not verify");
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(scratch / "new.bin")) / 1e6;
}
BENCHMARK(BM_Build8MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// The verification alone, on the same work directory assembled once, the
// new file read back from the disk (the system's cache) as the build does.
void BM_Build8MBVerification(benchmark::State& state) {
    ScratchDir scratch;
    PrepareWorkDir(scratch);
    const platform::DirectoryListing directory(scratch / "work");
    const workdir::WorkDirectoryContents contents = workdir::ReadWorkDirectory(directory);
    platform::ReplacingFile file(scratch / "new.bin");
    const build::AssembledFirmware built = build::AssembleFirmware(
        contents, [&](std::size_t index) { return workdir::ReadItem(directory, index); }, file.file());
    const container::FirmwareReader newFile(built.length, [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        file.file().ReadExactAt(offset, out.data(), out.size());
    });
    for (auto _ : state) benchmark::DoNotOptimize(build::FindVerificationFailure(contents, built, newFile));
}
BENCHMARK(BM_Build8MBVerification)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Build8MBBaseline(benchmark::State& state) {
    ScratchDir scratch;
    PrepareWorkDir(scratch);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(scratch / "work")) files.push_back(entry.path());
    for (auto _ : state) {
        std::ofstream out(scratch / "new.bin", std::ios::binary | std::ios::trunc);
        for (const auto& file : files) {
            const auto bytes = bench::ReadBytes(file);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
    }
}
BENCHMARK(BM_Build8MBBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

// The build's one flush to the disk: an 8 MB file replaced with it, and the
// same without it.
void ReplaceLargeFile(benchmark::State& state, bool flushed) {
    ScratchDir scratch;
    const std::vector<std::uint8_t> bytes(7919198, 0x5A);
    bench::WriteBytes(scratch / "new.bin", bytes);
    for (auto _ : state) {
        platform::ReplacingFile file(scratch / "new.bin");
        file.file().Write(bytes);
        if (flushed) {
            file.Commit();
        } else {
            file.CloseWithoutSync();
            file.MoveOverTarget();
        }
    }
}
void BM_Replace8MBFlushed(benchmark::State& state) { ReplaceLargeFile(state, true); }
void BM_Replace8MBUnflushed(benchmark::State& state) { ReplaceLargeFile(state, false); }
BENCHMARK(BM_Replace8MBFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Replace8MBUnflushed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
