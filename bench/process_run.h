#pragma once

#include <string>
#include <vector>

namespace bench {

struct ProcessRun {
    double seconds = 0;
    double peakMegabytes = 0;
    int status = -1;
};

// Runs a program to its end through peak_memory (which measures its peak
// resident memory), stdout and stderr sent to /dev/null, timed from start
// to exit. `peakMemoryProgram` is peak_memory's path.
ProcessRun RunProcess(const std::string& peakMemoryProgram, const std::vector<std::string>& command);

// The same, for a step that must succeed: a failure raises, naming the command.
void RunProcessOrFail(const std::string& peakMemoryProgram, const std::vector<std::string>& command);

// Figures of several runs: the median and the least.
double MedianOf(std::vector<double> values);
double LeastOf(const std::vector<double>& values);

}  // namespace bench
