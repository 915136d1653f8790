#pragma once

#include <filesystem>
#include <string>

#include <unistd.h>

// A directory of this fuzzing process's own under the temporary folder,
// emptied before each input.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path path = [] {
        auto dir = std::filesystem::temp_directory_path() / ("c100pic-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return path;
}

inline void EmptyScratchDir() {
    for (const auto& entry : std::filesystem::directory_iterator(ScratchDir()))
        std::filesystem::remove_all(entry.path());
}
