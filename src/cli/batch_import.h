#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "entry_replacement.h"

namespace cli {

struct ImportReport {
    struct Line {
        std::string file;
        std::string outcome;  // what was done, or why not
    };
    std::vector<Line> replaced;
    std::vector<Line> refused;
};

// Every Img<N>.{png,bmp,jpg,jpeg,c10} in `inDir` (any letter case) replaces
// entry N as ReplaceEntryPicture does. Two files for one N are both refused;
// a refused file changes nothing. Other files are not looked at.
ImportReport ImportPictures(const std::filesystem::path& workDir, const std::filesystem::path& inDir,
                            const ReplaceOptions& options,
                            const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace cli
