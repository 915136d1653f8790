// Whole-process ratios of c100pic-cli commands against their baselines,
// each pair alternated run by run in one run (5 runs, or as many as the
// first argument says; a second one keeps the rows whose name holds it):
// the median and the least time of each, the ratio of the
// medians against its goal, and the command's peak memory against its goal.
//   export (PNG) of a firmware's 1,500 pictures   <= 1.1 x unpack of it, <= 64 MB
//     (the sample firmware, whose pictures are alike, and one whose
//     pictures all differ)
//   unpack, build, diff, list, export of 65,535 entries  <= 32 MB each
//     (peak memory only: no baseline)
//   pack of 10 changed pictures   <= 3 x zip -0 of the 20 files and the two tables
//   pack of 1,500 changed pictures <= 2 x zip -0 of the 3,000 files
//   apply of those 1,500           <= 2 x cp + sync of the 1,500 files over
//     the same folder's files (on the firmware whose pictures all differ;
//     peak memory <= 32 MB); the same cp into an empty folder, for the
//     record (no goal: it frees no old file)
//   pack of 10 changed pictures, apply of it and its dry run, at 48,000
//     entries of pictures that all differ      <= 32 MB each (memory only)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench_files.h"
#include "process_run.h"
#include "synthetic_firmware.h"

namespace {

using Path = std::filesystem::path;
using Command = std::vector<std::string>;

const std::string kCli = C100PIC_CLI;

bench::ProcessRun Run(const Command& command) { return bench::RunProcess(C100PIC_PEAK_MEMORY, command); }

void RunOrFail(const std::vector<std::string>& command) { bench::RunProcessOrFail(C100PIC_PEAK_MEMORY, command); }

// What a timed run wrote, gone before the next one.
void RemoveAll(const Path& path) { std::filesystem::remove_all(path); }

// A command measured against its baseline (none: its memory alone).
// `before` runs ahead of each timed run, untimed (it removes what the last
// run wrote).
struct Comparison {
    std::string name;
    Command command, baseline;
    std::function<void()> before;
    double mostRatio, mostMegabytes;  // mostRatio 0: no goal
};

const char* RatioGoal(double ratio, double most) {
    if (most == 0) return "-";
    return ratio <= most ? "ok" : "OVER";
}

void Measure(const Comparison& comparison, int runs) {
    std::vector<double> ours, theirs;
    double peak = 0;
    for (int run = 0; run < runs; ++run) {
        comparison.before();
        const bench::ProcessRun tool = Run(comparison.command);
        if (tool.status != 0)
            throw std::runtime_error(comparison.name + ": exit status " + std::to_string(tool.status));
        ours.push_back(tool.seconds);
        peak = std::max(peak, tool.peakMegabytes);
        if (comparison.baseline.empty()) continue;
        comparison.before();
        const bench::ProcessRun base = Run(comparison.baseline);
        if (base.status != 0) throw std::runtime_error(comparison.name + ": the baseline failed");
        theirs.push_back(base.seconds);
    }
    const char* memoryGoal = peak <= comparison.mostMegabytes ? "ok" : "OVER";
    if (theirs.empty()) {
        std::printf("%-44s %8.1f %8.1f %8s %8s %6s %5s  %7.1f %5s\n", comparison.name.c_str(),
                    bench::MedianOf(ours) * 1000, bench::LeastOf(ours) * 1000, "-", "-", "-", "", peak, memoryGoal);
    } else {
        const double ratio = bench::MedianOf(ours) / bench::MedianOf(theirs);
        std::printf("%-44s %8.1f %8.1f %8.1f %8.1f %6.2f %5s  %7.1f %5s\n", comparison.name.c_str(),
                    bench::MedianOf(ours) * 1000, bench::LeastOf(ours) * 1000, bench::MedianOf(theirs) * 1000,
                    bench::LeastOf(theirs) * 1000, ratio, RatioGoal(ratio, comparison.mostRatio), peak, memoryGoal);
    }
    std::fflush(stdout);
}

// The Img<N>.c10 files of a work directory, by name.
std::vector<std::string> PictureFileNames(const Path& work) {
    std::vector<std::string> names;
    for (const auto& file : std::filesystem::directory_iterator(work)) {
        if (file.path().extension() == ".c10") names.push_back(file.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A copy of `work` in which `count` pictures show others of the same size
// (each the next one's file; the pictures of this firmware all differ):
// the names changed.
std::vector<std::string> ChangedCopy(const Path& work, const Path& copy, std::size_t count) {
    std::filesystem::copy(work, copy);
    const std::vector<std::string> names = PictureFileNames(work);
    std::vector<std::string> changed;
    const std::size_t step = std::max<std::size_t>(1, names.size() / count);
    for (std::size_t i = 0; i + 1 < names.size() && changed.size() < count; i += step) {
        std::filesystem::copy_file(work / names[i + 1], copy / names[i],
                                   std::filesystem::copy_options::overwrite_existing);
        changed.push_back(names[i]);
    }
    return changed;
}

// zip -0 of `folder`'s work/ and changed/: the changed files on both
// sides and the two tables, gathered there beforehand.
Command ZipOfBoth(const Path& folder) {
    return {"sh", "-c", "cd \"$0\" && zip -0 -q -r baseline.zip work changed", folder.string()};
}

void AddPackAndApply(const Path& folder, std::vector<Comparison>& comparisons) {
    const Path work = folder / "work", fw = folder / "fw.bin";
    for (const std::size_t count : {std::size_t{10}, std::size_t{1500}}) {
        const Path changed = folder / ("changed-" + std::to_string(count));
        const std::vector<std::string> names = ChangedCopy(work, changed, count);
        // The baseline zips folders of just those files.
        const Path baseWork = folder / ("base-" + std::to_string(count)), base = baseWork / "work",
                   baseChanged = baseWork / "changed";
        std::filesystem::create_directories(base);
        std::filesystem::create_directories(baseChanged);
        for (const std::string& name : names) {
            std::filesystem::copy_file(work / name, base / name);
            std::filesystem::copy_file(changed / name, baseChanged / name);
        }
        std::filesystem::copy_file(work / "ImgTbl.bin", base / "ImgTbl.bin");
        std::filesystem::copy_file(changed / "ImgTbl.bin", baseChanged / "ImgTbl.bin");
        const Path pack = folder / ("pack-" + std::to_string(count) + ".zip");
        comparisons.push_back({"pack of " + std::to_string(names.size()) + " changed pictures / zip -0",
                               {kCli, "-q", "pack", fw.string(), changed.string(), pack.string(), "--overwrite"},
                               ZipOfBoth(baseWork),
                               [=] {
                                   RemoveAll(pack);
                                   RemoveAll(baseWork / "baseline.zip");
                               },
                               count == 10 ? 3.0 : 2.0,
                               32});
        if (count != 1500) continue;
        // A pack of its own: the one above is removed between runs.
        const Path applied = folder / "apply.zip";
        RunOrFail({kCli, "-q", "pack", fw.string(), changed.string(), applied.string(), "--overwrite"});
        // The baseline copies the same files over the same folder's (as
        // apply replaces them: each old file freed), or into an empty one.
        const Path target = folder / "target", copied = folder / "copied";
        const auto copyInto = [&](const Path& into) -> Command {
            return {"sh", "-c", "cp \"$0\"/*.c10 \"$1\"/ && sync", baseChanged.string(), into.string()};
        };
        const auto freshTargets = [=](bool copiedIntoTheFolder) {
            RemoveAll(target);
            RemoveAll(folder / "target.undo.zip");
            RemoveAll(copied);
            std::filesystem::copy(work, target);
            if (copiedIntoTheFolder) {
                std::filesystem::copy(work, copied);
            } else {
                std::filesystem::create_directories(copied);
            }
            ::sync();  // neither timed run flushes the other's copy
        };
        const Command apply = {kCli, "-q", "apply", applied.string(), target.string()};
        comparisons.push_back({"apply of 1,500 pictures / cp + sync over them", apply, copyInto(copied),
                               [=] { freshTargets(true); }, 2.0, 32});
        comparisons.push_back(
            {"apply of 1,500 / cp + sync, empty folder", apply, copyInto(copied), [=] { freshTargets(false); }, 0, 32});
    }
}

// Pack and apply in a firmware of 48,000 entries (24,000 pictures): the
// memory they keep per entry.
void AddManyEntryPackAndApply(const Path& folder, std::vector<Comparison>& comparisons) {
    const Path fw = folder / "fw.bin", work = folder / "work", changed = folder / "changed", pack = folder / "pack.zip",
               target = folder / "target";
    std::filesystem::create_directories(folder);
    bench::WriteBytes(fw, bench::MakeTextFirmware(48000, 16, 64).bytes);
    RunOrFail({kCli, "-q", "unpack", fw.string(), work.string()});
    ChangedCopy(work, changed, 10);
    comparisons.push_back({"pack of 10 pictures, 48,000 entries",
                           {kCli, "-q", "pack", fw.string(), changed.string(), pack.string(), "--overwrite"},
                           {},
                           [] {},
                           0,
                           32});
    RunOrFail({kCli, "-q", "pack", fw.string(), changed.string(), pack.string(), "--overwrite"});
    comparisons.push_back({"apply --dry-run of them, 48,000 entries",
                           {kCli, "-q", "apply", "--dry-run", pack.string(), work.string()},
                           {},
                           [] {},
                           0,
                           32});
    comparisons.push_back({"apply of them, 48,000 entries",
                           {kCli, "-q", "apply", pack.string(), target.string()},
                           {},
                           [=] {
                               RemoveAll(target);
                               RemoveAll(folder / "target.undo.zip");
                               std::filesystem::copy(work, target);
                           },
                           0,
                           32});
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::ScratchDir scratch;
    try {
        std::vector<Comparison> comparisons;
        for (const auto& [kind, firmware] : {std::pair{"sample", bench::MakeFirmware(3000, 80, 4000)},
                                             std::pair{"text", bench::MakeTextFirmware(3000, 80, 4000)}}) {
            const Path folder = scratch / kind, fw = folder / "fw.bin", work = folder / "work";
            std::filesystem::create_directories(folder);
            bench::WriteBytes(fw, firmware.bytes);
            RunOrFail({kCli, "-q", "unpack", fw.string(), work.string()});
            comparisons.push_back({std::string("export PNG, 1,500 pictures (") + kind + ") / unpack",
                                   {kCli, "-q", "export", work.string(), (folder / "out").string()},
                                   {kCli, "-q", "unpack", fw.string(), (folder / "again").string()},
                                   [=] {
                                       RemoveAll(folder / "out");
                                       RemoveAll(folder / "again");
                                   },
                                   1.1,
                                   64});
        }
        AddPackAndApply(scratch / "text", comparisons);
        AddManyEntryPackAndApply(scratch / "many-pictures", comparisons);
        // 65,535 entries of small items: the memory a command keeps per entry.
        const Path many = scratch / "many", manyFw = many / "fw.bin", manyWork = many / "work";
        std::filesystem::create_directories(many);
        bench::WriteBytes(manyFw, bench::MakeFirmware(65535, 16, 64).bytes);
        RunOrFail({kCli, "-q", "unpack", manyFw.string(), manyWork.string()});
        const auto clean = [=] {
            for (const char* name : {"again", "new.bin", "out"}) RemoveAll(many / name);
        };
        const std::vector<std::pair<std::string, Command>> manyCommands = {
            {"unpack", {kCli, "-q", "unpack", manyFw.string(), (many / "again").string()}},
            {"build", {kCli, "-q", "build", "--no-backup", manyWork.string(), (many / "new.bin").string()}},
            {"diff", {kCli, "-q", "diff", manyWork.string(), manyWork.string()}},
            {"list", {kCli, "-q", "list", manyWork.string()}},
            {"export", {kCli, "-q", "export", manyWork.string(), (many / "out").string()}},
        };
        for (const auto& [name, command] : manyCommands) {
            comparisons.push_back({name + " of 65,535 entries", command, {}, clean, 0, 32});
        }
        std::printf("%d runs each, alternated; times in ms, ratio of medians\n", runs);
        std::printf("%-44s %8s %8s %8s %8s %6s %5s  %7s %5s\n", "command / baseline", "median", "least", "base med",
                    "base min", "ratio", "goal", "peak MB", "goal");
        const std::string only = argc > 2 ? argv[2] : "";
        for (const Comparison& comparison : comparisons) {
            if (comparison.name.find(only) != std::string::npos) Measure(comparison, runs);
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
