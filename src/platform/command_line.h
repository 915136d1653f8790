#pragma once

#include <string_view>

namespace platform {

// Whether a program's arguments ask for its help: "--help" or "-h" anywhere.
inline bool AsksForHelp(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--help" || argument == "-h") return true;
    }
    return false;
}

}  // namespace platform
