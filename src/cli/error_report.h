#pragma once

#include <exception>
#include <string>

namespace cli {

// Prints an error on stderr: its message, and the file it concerns where
// the file layer names one (a shortage of memory names the command line,
// `commandLine`). Returns the exit status: 1 for a failure, 2 for a call
// whose output would destroy one of its inputs (platform::OutputRefused).
int ReportError(const std::exception_ptr& error, const std::string& commandLine = "");

}  // namespace cli
