#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "entry_replacement.h"

namespace workdir {

struct ImportReport {
    struct Line {
        std::string file;
        std::string outcome;       // what was done, or why not
        bool sizeDiffers = false;  // refused for its size alone: fitting would put it in
    };
    std::vector<Line> replaced;
    std::vector<Line> unchanged;  // the entry already shows this picture; its file is not touched
    std::vector<Line> refused;
    std::vector<Line> warnings;  // replaced, but the trailer's size is not the table's
    std::vector<Line> notTaken;  // files of INDIR whose names are no picture for an entry, with why
    // Each replaced entry's Img<N>.c10 as it was, for an undo.
    struct Before {
        std::uint64_t index = 0;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Before> before;
};

// Every name in `inDir` of the form Img<N>.{png,bmp,jpg,jpeg,c10} (any
// letter case) replaces entry N as `replace` does, or is refused
// with its reason, or left untouched when it already shows that picture
// (with the same pixels transparent): two names for one N, N of more than nine digits, a name
// that is no regular file, a picture that cannot be read or put in. A
// refused file changes nothing. The new pictures are flushed to the disk
// together and replace the old ones at the end. Other files are not read: each is
// named in `notTaken`, with why (another format, or another name).
// `onlyNames`, when not empty, limits the import to those names of `inDir`
// (the files a watch saw saved); the others are not looked at.
ImportReport ImportPictures(const std::filesystem::path& workDir, const std::filesystem::path& inDir,
                            const ReplaceOptions& options,
                            const std::function<void(std::size_t, std::size_t)>& progress = {},
                            const std::set<std::string>& onlyNames = {});

}  // namespace workdir
