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
    bool scale = false;                          // resample to the entry's size instead of refusing
};

// A replacement as read from its picture file (BMP, JPEG, PNG or C10; a
// PNG's pixels of alpha below 128 and a C10 file's marker pixels flagged).
// An unreadable file is ReplaceRefused.
using ReplacementPicture = codec::DecodedPicture;
ReplacementPicture LoadReplacement(const std::filesystem::path& file);

// The refusal of a picture whose size is not the entry's picture's (and
// no fitting asked for): what() names both sizes.
class PictureSizeDiffers : public ReplaceRefused {
public:
    using ReplaceRefused::ReplaceRefused;
};

// An entry's Img<N>.c10 as it is now. The size to match is its trailer's,
// as the picture page shows it; `warning` tells when that differs from the
// entry's size in the picture table (a picture is made all the same).
// `bytes` is the whole file when it is no longer than a C10 file can be.
struct EntryPicture {
    std::uint64_t index = 0;
    std::filesystem::path path;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::string warning;  // empty: none
    std::vector<std::uint8_t> bytes;
};
// Refuses an entry without a C10 picture, and a trailer beyond the
// decoder's limit, before anything of that size is made.
EntryPicture ReadEntryPicture(const platform::DirectoryListing& workDir, const std::vector<container::TImgEntry>& table,
                              std::uint64_t index);

// The new Img<index>.c10, not yet written: `picture` (fitted or scaled to
// the entry's size when asked, else refused when its size differs) encoded.
// `unchanged` tells that the entry's file, whole, already shows the same
// pixels with the same ones transparent: writing it would change nothing
// the phone shows.
// It is written through a WorkDirectoryEdit, which alone writes Img files.
struct EntryReplacement {
    std::filesystem::path target;
    ReplacementPicture picture;  // as put in, after fitting
    std::vector<std::uint8_t> encoded;
    std::string warning;  // the entry picture's
    bool unchanged = false;
    std::vector<std::uint8_t> before;  // the target's bytes until now (filled by WorkDirectoryEdit)
};
EntryReplacement PrepareEntryReplacement(const EntryPicture& current, ReplacementPicture picture,
                                         const ReplaceOptions& options);

// The same for a C10 file taken byte for byte (a pack's picture): `decoded`
// is what it shows; its size must be the entry's, as it cannot be fitted.
EntryReplacement PrepareC10Replacement(const EntryPicture& current, ReplacementPicture decoded,
                                       std::vector<std::uint8_t> c10);

}  // namespace workdir
