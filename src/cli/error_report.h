#pragma once

#include <exception>

namespace cli {

// Prints an error on stderr: its message, and the file it concerns where
// the file layer names one. Returns the exit status for a failure (1).
int ReportError(const std::exception_ptr& error);

}  // namespace cli
