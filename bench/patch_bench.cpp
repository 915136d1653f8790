// BPS patches beside xdelta3 on the same pairs of firmware files, in one
// run: `patch create` and `xdelta3 -e -9` alternated, each pair 5 times
// (or as many as the argument says); sizes, the median and the least time,
// the peak memory, and each ratio against its goal:
//   BPS size <= 1.1 x xdelta3 -e -9 -S none (uncompressed VCDIFF; also
//   shown without the BPS file's metadata, which the format carries and
//   VCDIFF does not),
//   time <= 1.0 x xdelta3 -e -9, peak memory <= 8 x (source + target).
// The BPS file compressed by `zip -9` stands beside xdelta3 -e -9's size for
// the record. Every patch is applied and compared with its target first.
// Pairs, on the sample firmware and on one whose raw items are text-like:
// an unchanged rebuild; 1, 10 and 100 pictures replaced by others of the
// same size (later items move); a "next version" (40 pictures, 8 raw items
// edited, one grown by 1 KB, one shrunk by 600 bytes). With
// C100PIC_BENCH_KEEP=DIR each pair's two files are kept in DIR.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "patch/bps_patch.h"
#include "process_run.h"
#include "synthetic_firmware.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_files.h"

namespace {

using bench::ScratchDir;
using Path = std::filesystem::path;

const std::string kCli = C100PIC_CLI;

bench::ProcessRun Run(const std::vector<std::string>& command) {
    return bench::RunProcess(C100PIC_PEAK_MEMORY, command);
}

void RunOrFail(const std::vector<std::string>& command) { bench::RunProcessOrFail(C100PIC_PEAK_MEMORY, command); }

bool Installed(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

constexpr std::size_t kEntries = 1500;
constexpr std::uint16_t kSide = 80;
constexpr std::uint32_t kRawSize = 4000;

// A picture of the entries' size that none of the firmwares holds.
codec::DecodedPicture OtherPicture(std::uint32_t seed) {
    pictures::Bitmap bitmap(kSide, kSide, pictures::kWhite);
    for (std::uint32_t y = 0; y < kSide; ++y) {
        for (std::uint32_t x = 0; x < kSide; ++x) {
            bitmap.SetPixel(
                x, y,
                pictures::MakeColor(static_cast<std::uint8_t>(x * seed), static_cast<std::uint8_t>(y * 3 + seed),
                                    static_cast<std::uint8_t>((x ^ y) + seed)));
        }
    }
    return {bitmap, std::vector<bool>(std::size_t{kSide} * kSide, false), true};
}

// Picture entries are the even ones; `count` of them, spread over the table.
void ReplacePictures(const Path& work, std::size_t count) {
    workdir::WorkDirectoryEdit edit(work);
    const std::size_t step = kEntries / 2 / count;
    for (std::size_t i = 0; i < count; ++i) {
        edit.Put(2 * i * step, OtherPicture(static_cast<std::uint32_t>(i + 1)), {});
    }
    edit.Commit();
}

// Raw entries are odd: 8 edited in place, one grown by 1 KB, one shrunk.
void EditRawItems(const Path& work) {
    for (std::size_t i = 0; i < 10; ++i) {
        const Path file = work / workdir::RawItemFileName(1 + 2 * (37 + 71 * i));
        std::vector<std::uint8_t> bytes = bench::ReadBytes(file);
        if (i == 8) {
            bytes.insert(bytes.begin() + 1000, 1024, static_cast<std::uint8_t>('x'));
        } else if (i == 9) {
            bytes.erase(bytes.begin() + 500, bytes.begin() + 1100);
        } else {
            for (std::size_t k = 0; k < 40; ++k) bytes[1500 + k] = static_cast<std::uint8_t>('A' + k % 26);
        }
        bench::WriteBytes(file, bytes);
    }
}

struct Pair {
    std::string name;
    std::function<void(const Path& work)> change;
};

std::uint64_t SizeOf(const Path& file) { return std::filesystem::file_size(file); }

struct Figures {
    std::vector<double> bpsSeconds, xdeltaSeconds;
    double peakMegabytes = 0;
    std::uint64_t bps = 0, metadata = 0, bpsZipped = 0, xdeltaPlain = 0, xdelta = 0, source = 0, target = 0;
};

Figures Measure(const ScratchDir& scratch, const Path& source, const Path& target, int runs) {
    const Path bps = scratch / "p.bps", plain = scratch / "p.vcdiff", packed = scratch / "p9.vcdiff";
    Figures figures;
    figures.source = SizeOf(source);
    figures.target = SizeOf(target);
    RunOrFail({kCli, "patch", "create", source.string(), target.string(), bps.string(), "--overwrite"});
    RunOrFail({kCli, "patch", "apply", bps.string(), source.string(), (scratch / "check.bin").string(), "--overwrite"});
    if (bench::ReadBytes(scratch / "check.bin") != bench::ReadBytes(target)) {
        throw std::runtime_error("the patch does not give the target");
    }
    std::filesystem::remove(scratch / "p.zip");
    RunOrFail({"zip", "-9", "-q", "-j", (scratch / "p.zip").string(), bps.string()});
    RunOrFail({"xdelta3", "-e", "-9", "-S", "none", "-f", "-s", source.string(), target.string(), plain.string()});
    figures.bps = SizeOf(bps);
    figures.metadata = patch::ReadBpsHeader(bench::ReadBytes(bps)).metadata.size();
    figures.bpsZipped = SizeOf(scratch / "p.zip");
    figures.xdeltaPlain = SizeOf(plain);
    for (int run = 0; run < runs; ++run) {
        const auto ours = Run({kCli, "patch", "create", source.string(), target.string(), bps.string(), "--overwrite"});
        const auto theirs = Run({"xdelta3", "-e", "-9", "-f", "-s", source.string(), target.string(), packed.string()});
        figures.bpsSeconds.push_back(ours.seconds);
        figures.xdeltaSeconds.push_back(theirs.seconds);
        figures.peakMegabytes = std::max(figures.peakMegabytes, ours.peakMegabytes);
    }
    figures.xdelta = SizeOf(packed);
    return figures;
}

void PrintHeader() {
    std::printf("%-26s %9s %9s %6s %6s  %9s %9s  %8s %8s %8s %6s  %7s %6s\n", "pair", "BPS", "xd3-Snone", "ratio",
                "-meta", "BPS zip9", "xd3 -9", "med ms", "min ms", "xd3 ms", "ratio", "peak MB", "x(S+T)");
}

void Print(const std::string& name, const Figures& f) {
    const double median = bench::MedianOf(f.bpsSeconds), theirs = bench::MedianOf(f.xdeltaSeconds);
    const double inputs = static_cast<double>(f.source + f.target) / (1 << 20);
    std::printf("%-26s %9llu %9llu %6.2f %6.2f  %9llu %9llu  %8.1f %8.1f %8.1f %6.2f  %7.1f %6.2f\n", name.c_str(),
                static_cast<unsigned long long>(f.bps), static_cast<unsigned long long>(f.xdeltaPlain),
                static_cast<double>(f.bps) / static_cast<double>(f.xdeltaPlain),
                static_cast<double>(f.bps - f.metadata) / static_cast<double>(f.xdeltaPlain),
                static_cast<unsigned long long>(f.bpsZipped), static_cast<unsigned long long>(f.xdelta), median * 1000,
                bench::LeastOf(f.bpsSeconds) * 1000, theirs * 1000, median / theirs, f.peakMegabytes,
                f.peakMegabytes / inputs);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    for (const char* program : {"xdelta3", "zip"}) {
        if (!Installed(program)) {
            std::cerr << program << " is not installed (apt-get install " << program << ")\n";
            return 1;
        }
    }
    const std::vector<Pair> pairs = {
        {"unchanged rebuild", [](const Path&) {}},
        {"1 picture", [](const Path& work) { ReplacePictures(work, 1); }},
        {"10 pictures", [](const Path& work) { ReplacePictures(work, 10); }},
        {"100 pictures", [](const Path& work) { ReplacePictures(work, 100); }},
        {"next version",
         [](const Path& work) {
             ReplacePictures(work, 40);
             EditRawItems(work);
         }},
    };
    const std::vector<std::pair<std::string, bench::SyntheticFirmware>> firmwares = {
        {"sample", bench::MakeFirmware(kEntries, kSide, kRawSize)},
        {"text", bench::MakeTextFirmware(kEntries, kSide, kRawSize)},
    };
    std::printf("%d runs a pair, tool and xdelta3 alternated; ratios of medians\n", runs);
    PrintHeader();
    try {
        for (const auto& [kind, firmware] : firmwares) {
            for (const Pair& pair : pairs) {
                ScratchDir scratch;
                const Path source = scratch / "source.bin", target = scratch / "target.bin", work = scratch / "work";
                bench::WriteBytes(source, firmware.bytes);
                RunOrFail({kCli, "-q", "unpack", source.string(), work.string()});
                pair.change(work);
                RunOrFail({kCli, "-q", "build", "--no-backup", work.string(), target.string()});
                if (const char* keep = std::getenv("C100PIC_BENCH_KEEP")) {
                    const std::string name = kind + "-" + std::to_string(&pair - pairs.data());
                    std::filesystem::copy_file(source, Path(keep) / (name + "-source.bin"),
                                               std::filesystem::copy_options::overwrite_existing);
                    std::filesystem::copy_file(target, Path(keep) / (name + "-target.bin"),
                                               std::filesystem::copy_options::overwrite_existing);
                }
                Print(kind + ": " + pair.name, Measure(scratch, source, target, runs));
            }
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
