/*
 * Joins a test's argument text into one shell command line, runs it through popen and returns the
 * exit status with the output. The shell parses that text, so paths in it go through Quoted first.
 */
#include "cli_runner.h"

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <cstdlib>

namespace testing_support {

// A variable that is set but empty counts as unset.
std::string CliPath() {
    const char* configured = std::getenv("C100PIC_CLI");
    return configured != nullptr && *configured != '\0' ? configured : C100PIC_CLI;
}

// The prefix is joined as it is, so it must end with its own space or separator.
CommandResult RunCli(const std::string& arguments, const std::string& shellPrefix) {
    return RunShell(shellPrefix + CliPath() + " " + arguments);
}

CommandResult RunShell(const std::string& commandLine) {
    // The CLI's help and call errors follow the environment's language: the
    // tests see the Russian ones unless a command line asks for English.
    const std::string command = "export LC_ALL=C.UTF-8; " + commandLine + " 2>&1";
    CommandResult result{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return result;
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe) != nullptr) result.output += buffer.data();
    // pclose waits for the shell; one that did not exit normally gives -1, like a failed popen.
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

::testing::AssertionResult Succeeded(const CommandResult& run) {
    if (run.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "exit status " << run.status << "\n" << run.output;
}

std::string Quoted(const std::filesystem::path& path) {
    std::string quoted = "'";
    // A quote closes the string, adds an escaped quote and reopens it: it's becomes 'it'\''s'.
    for (const char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    quoted += '\'';
    return quoted;
}

}  // namespace testing_support
