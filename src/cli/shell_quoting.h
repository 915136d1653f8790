#pragma once

#include <string>

namespace cli {

// A word of a command line printed for the user to paste, quoted for the
// shell it runs under when it holds a blank or a character the shell would
// take for its own: in POSIX single quotes (a quote inside as '\''), on
// Windows in double quotes (no file name holds one). Letters of any
// alphabet, digits and / . _ - : + , = @ % ~ \ (the latter on Windows) stay
// as they are.
std::string ShellQuoted(const std::string& word);

}  // namespace cli
