#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "codec/decoder.h"
#include "container/img_entry.h"
#include "pictures/bitmap.h"
#include "platform/directory_listing.h"

namespace workdir {

// Why a picture was not put in: the entry has no C10 picture, the sizes
// differ, the file cannot be read. Nothing was changed.
class ReplaceRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ReplaceOptions {
    std::optional<pictures::Color> transparent;  // this colour becomes transparent
    bool fit = false;                            // crop or extend with white instead of refusing
};

// A replacement as read from its picture file (BMP, JPEG, PNG or C10; a
// PNG's pixels of alpha below 128 and a C10 file's marker pixels flagged).
// An unreadable file is ReplaceRefused.
using ReplacementPicture = codec::DecodedPicture;
ReplacementPicture LoadReplacement(const std::filesystem::path& file);

// The new Img<index>.c10 for entry `index`, not yet written: what the
// picture page's "<<<" makes of the picture. The size to match is the
// entry's picture's, from its trailer; `warning` tells when that differs
// from the entry's size in the picture table (the picture is made all the
// same). A trailer beyond the decoder's limit is refused before anything of
// that size is made. `unchanged` tells that the entry's file, whole,
// already shows the same pixels with the same ones transparent: writing it
// would change nothing the phone shows.
struct EntryReplacement {
    std::filesystem::path target;
    std::vector<std::uint8_t> encoded;
    std::string warning;  // empty: none
    bool unchanged = false;
};
EntryReplacement PrepareEntryReplacement(const platform::DirectoryListing& workDir,
                                         const std::vector<container::TImgEntry>& table, std::uint64_t index,
                                         ReplacementPicture picture, const ReplaceOptions& options);

// The whole of a replacement for one file: Img<index>.c10 is replaced only
// when the new one is complete, and left untouched when unchanged. Returns
// what was (or would have been) written.
EntryReplacement ReplaceEntryPicture(const platform::DirectoryListing& workDir, std::uint64_t index,
                                     const std::filesystem::path& pictureFile, const ReplaceOptions& options);

// The entries of ImgTbl.bin.
std::vector<container::TImgEntry> ReadPictureTableFile(const platform::DirectoryListing& workDir);

}  // namespace workdir
