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

}  // namespace bench
