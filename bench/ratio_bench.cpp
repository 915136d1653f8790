// Whole-process ratios of c100pic-cli commands against their baselines,
// each pair alternated run by run in one run (5 runs, or as many as the
// argument says): the median and the least time of each, the ratio of the
// medians against its goal, and the command's peak memory against its goal.
//   export (PNG) of a firmware's 1,500 pictures   <= 1.1 x unpack of it, <= 64 MB
//     (the sample firmware, whose pictures are alike, and one whose
//     pictures all differ)
//   unpack, build, diff, list, export of 65,535 entries  <= 32 MB each
//     (peak memory only: no baseline)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "bench_files.h"
#include "process_run.h"
#include "synthetic_firmware.h"

namespace {

using Path = std::filesystem::path;
using Command = std::vector<std::string>;

const std::string kCli = C100PIC_CLI;

bench::ProcessRun Run(const Command& command) { return bench::RunProcess(C100PIC_PEAK_MEMORY, command); }

void RunOrFail(const Command& command) {
    if (Run(command).status != 0) throw std::runtime_error("failed: " + command[0] + " " + command[1]);
}

// A command measured against its baseline (none: its memory alone).
// `before` runs ahead of each timed run, untimed (it removes what the last
// run wrote).
struct Comparison {
    std::string name;
    Command command, baseline;
    std::function<void()> before;
    double mostRatio, mostMegabytes;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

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
        std::printf("%-44s %8.1f %8.1f %8s %8s %6s %5s  %7.1f %5s\n", comparison.name.c_str(), Median(ours) * 1000,
                    Least(ours) * 1000, "-", "-", "-", "", peak, memoryGoal);
    } else {
        const double ratio = Median(ours) / Median(theirs);
        std::printf("%-44s %8.1f %8.1f %8.1f %8.1f %6.2f %5s  %7.1f %5s\n", comparison.name.c_str(),
                    Median(ours) * 1000, Least(ours) * 1000, Median(theirs) * 1000, Least(theirs) * 1000, ratio,
                    ratio <= comparison.mostRatio ? "ok" : "OVER", peak, memoryGoal);
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    bench::ScratchDir scratch;
    const auto removeAll = [](const Path& path) { std::filesystem::remove_all(path); };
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
                                       removeAll(folder / "out");
                                       removeAll(folder / "again");
                                   },
                                   1.1,
                                   64});
        }
        // 65,535 entries of small items: the memory a command keeps per entry.
        const Path many = scratch / "many", manyFw = many / "fw.bin", manyWork = many / "work";
        std::filesystem::create_directories(many);
        bench::WriteBytes(manyFw, bench::MakeFirmware(65535, 16, 64).bytes);
        RunOrFail({kCli, "-q", "unpack", manyFw.string(), manyWork.string()});
        const auto clean = [=] {
            for (const char* name : {"again", "new.bin", "out"}) removeAll(many / name);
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
        for (const Comparison& comparison : comparisons) Measure(comparison, runs);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
