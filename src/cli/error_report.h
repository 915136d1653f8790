#pragma once

#include <exception>
#include <string>

namespace cli {

// Prints an error on stderr: its message, and the file it concerns where
// the file layer names one (a shortage of memory names the command line,
// `commandLine`); then on a line of its own `note` when given, else a file
// error's Russian explanation. Returns the exit status: 1 for a failure, 2
// for a call whose output would destroy one of its inputs
// (platform::OutputRefused).
int ReportError(const std::exception_ptr& error, const std::string& commandLine = "", const std::string& note = "");

}  // namespace cli
