/*
 * Runs a command under a measuring program and reduces the timings of several runs to one figure.
 * RunProcess hands the measuring program a file path followed by the command, waits for it to
 * exit, then reads the peak back from that file. RunProcessOrFail turns a nonzero status into an
 * exception. The file has one fixed name, so runs must follow one another and not overlap.
 */
#include "process_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace bench {

ProcessRun RunProcess(const std::string& peakMemoryProgram, const std::vector<std::string>& command) {
    const std::string peakFile = std::filesystem::temp_directory_path() / "c100pic-bench-peak";
    std::vector<std::string> arguments = {peakMemoryProgram, peakFile};
    arguments.insert(arguments.end(), command.begin(), command.end());
    std::vector<char*> argv;
    // The pointers borrow from `arguments`, which must stay unchanged until the spawn.
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A failed spawn or death by a signal leaves -1, so callers need only test for 0.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::ifstream peak(peakFile);
    double kilobytes = 0;
    // 2048 in the file gives 2 MB; without a readable number the peak stays 0.
    if (peak >> kilobytes) run.peakMegabytes = kilobytes / 1024.0;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void RunProcessOrFail(const std::string& peakMemoryProgram, const std::vector<std::string>& command) {
    if (RunProcess(peakMemoryProgram, command).status == 0) return;
    std::string line = "failed:";
    for (const auto& part : command) line += " " + part;
    throw std::runtime_error(line);
}

double MedianOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // {1, 2, 3, 10} has middle 2 and gives (2 + 3) / 2 = 2.5. `values` must not be empty.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double LeastOf(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

}  // namespace bench
