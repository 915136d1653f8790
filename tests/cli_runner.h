#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

struct CommandResult {
    int status;
    std::string output;  // stdout and stderr together
};

// The c100pic-cli the tests run: $C100PIC_CLI when set (a build of it with
// ThreadSanitizer, say), else the one built beside the tests.
std::string CliPath();

// Runs the built c100pic-cli with the given argument text (shell-quoted),
// after `shellPrefix` (shell commands such as a ulimit, or a program that
// runs the CLI, such as timeout).
CommandResult RunCli(const std::string& arguments, const std::string& shellPrefix = "");

// Runs a command line in the shell (sh -c), with LC_ALL=C.UTF-8 (a command
// line can set another for itself: "LC_ALL=en_US.UTF-8 c100pic-cli ...").
CommandResult RunShell(const std::string& commandLine);

// Status 0, or a failure that shows the command's status and output.
::testing::AssertionResult Succeeded(const CommandResult& run);

// A path in single quotes for the shell.
std::string Quoted(const std::filesystem::path& path);

}  // namespace testing_support
