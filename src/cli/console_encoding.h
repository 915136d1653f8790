#pragma once

#include <string>
#include <vector>

namespace cli {

// The CLI prints UTF-8 (its Russian texts, the paths it was given). A
// Windows console shows its own code page unless switched: it is switched
// to UTF-8 for the run and back when the program ends; standard output and
// error write "\n" unchanged there. Elsewhere the terminal takes UTF-8 as
// it is.
void UseUtf8Console();

// The program's arguments in UTF-8. On Windows they are read from the
// command line as the system keeps it (UTF-16), so that Cyrillic names
// arrive whole whatever the ANSI code page; elsewhere they are argv.
class Utf8Arguments {
public:
    Utf8Arguments(int argc, char** argv);
    int count() const { return static_cast<int>(pointers_.size()); }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> arguments_;
    std::vector<char*> pointers_;
};

}  // namespace cli
