// Export and import of a 1,500-entry work directory against unpacking the
// same firmware; an import of 1,650 pictures edited and unedited, and what
// flushing its files to the disk costs (the same files written and renamed with and without the
// batch's one flush).
#include <benchmark/benchmark.h>

#include "bench_files.h"
#include "pictures/picture_files.h"
#include "platform/replacing_file.h"
#include "platform/replacing_file_batch.h"
#include "run_unpack.h"
#include "synthetic_firmware.h"
#include "workdir/batch_export.h"
#include "workdir/batch_import.h"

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
    for (auto _ : state) pictures = workdir::ExportPictures(scratch / "work", scratch / "out", {}).exported;
    state.counters["pictures"] = static_cast<double>(pictures);
}
BENCHMARK(BM_ExportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

// The exported pictures of `outDir` with their top-left pixel set to `color`.
void EditPictures(const std::filesystem::path& outDir, const std::filesystem::path& editedDir, pictures::Color color) {
    std::filesystem::create_directory(editedDir);
    for (const auto& file : std::filesystem::directory_iterator(outDir)) {
        std::vector<bool> transparent;
        pictures::Bitmap bitmap = pictures::ReadPictureFile(file.path(), &transparent);
        bitmap.SetPixel(0, 0, color);
        pictures::WritePictureFile(editedDir / file.path().filename(), bitmap, transparent);
    }
}

// Imports every picture of a firmware of `entries` items (half of them
// pictures), exported as PNG: edited, so that every picture is replaced
// (two edits in turn), or as exported, so that every one is unchanged.
void RunImport(benchmark::State& state, std::size_t entries, bool edited) {
    ScratchDir scratch;
    const auto fw = bench::MakeFirmware(entries, 80, 4000);
    bench::WriteBytes(scratch / "fw.bin", fw.bytes);
    Unpack(scratch, fw.tableOffset);
    workdir::ExportPictures(scratch / "work", scratch / "out", {});
    std::filesystem::remove(scratch / "out" / workdir::kContactSheetName);
    const std::filesystem::path folders[2] = {scratch / "a", scratch / "b"};
    EditPictures(scratch / "out", folders[0], pictures::MakeColor(255, 0, 255));
    EditPictures(scratch / "out", folders[1], pictures::MakeColor(0, 255, 255));
    std::size_t round = 0, replaced = 0, unchanged = 0;
    for (auto _ : state) {
        const auto report =
            workdir::ImportPictures(scratch / "work", edited ? folders[round++ % 2] : scratch / "out", {});
        replaced = report.replaced.size();
        unchanged = report.unchanged.size();
    }
    state.counters["replaced"] = static_cast<double>(replaced);
    state.counters["unchanged"] = static_cast<double>(unchanged);
}

void BM_ImportPng(benchmark::State& state) { RunImport(state, 1500, true); }
BENCHMARK(BM_ImportPng)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Import1650Png(benchmark::State& state) { RunImport(state, 3300, true); }
BENCHMARK(BM_Import1650Png)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Import1650PngUnchanged(benchmark::State& state) { RunImport(state, 3300, false); }
BENCHMARK(BM_Import1650PngUnchanged)->Unit(benchmark::kMillisecond)->UseRealTime();

// 1,650 files of 6,542 bytes (an 80 x 80 picture), replaced as an import
// replaces them: with the batch's flush, and the same without flushing.
void WriteBatch(benchmark::State& state, bool flushed) {
    ScratchDir scratch;
    const std::vector<std::uint8_t> bytes(6542, 0x5A);
    for (int i = 0; i < 1650; ++i) bench::WriteBytes(scratch / ("Img" + std::to_string(i) + ".c10"), bytes);
    for (auto _ : state) {
        platform::ReplacingFileBatch batch;
        std::vector<std::unique_ptr<platform::ReplacingFile>> unflushed;
        for (int i = 0; i < 1650; ++i) {
            const auto target = scratch / ("Img" + std::to_string(i) + ".c10");
            if (flushed) {
                batch.Add(target, {bytes});
            } else {
                unflushed.push_back(std::make_unique<platform::ReplacingFile>(target));
                unflushed.back()->file().Write(bytes);
                unflushed.back()->CloseWithoutSync();
            }
        }
        if (flushed) batch.Commit();
        for (const auto& file : unflushed) file->MoveOverTarget();
    }
}
void BM_Replace1650FilesFlushed(benchmark::State& state) { WriteBatch(state, true); }
void BM_Replace1650FilesUnflushed(benchmark::State& state) { WriteBatch(state, false); }
BENCHMARK(BM_Replace1650FilesFlushed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Replace1650FilesUnflushed)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
