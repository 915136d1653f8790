#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "codec/bitmap.h"
#include "platform/directory_listing.h"

namespace cli {

// Why a picture was not put in: the entry has no C10 picture, the sizes
// differ, the file cannot be read. Nothing was changed.
class ReplaceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplaceOptions {
    codec::Color transparent = codec::kNoColor;  // this colour becomes transparent
    bool fit = false;                            // crop or extend with white instead of refusing
};

// What the picture page's "<<<" does to entry `index`: the picture file
// (BMP, JPEG, PNG or C10; a PNG's transparent pixels stay transparent) is
// encoded over Img<index>.c10, which is replaced only when complete.
// Returns the number of bytes written.
std::size_t ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t index,
                                const std::filesystem::path& pictureFile, const ReplaceOptions& options);

// The same for a directory whose number of entries is already known.
std::size_t ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t entryCount,
                                std::uint64_t index, const std::filesystem::path& pictureFile,
                                const ReplaceOptions& options);

}  // namespace cli
