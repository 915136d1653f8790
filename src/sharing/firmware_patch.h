#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "build/firmware_target.h"

// BPS patches between two firmware files, as files.
namespace sharing {

// Firmware files longer than this are not patched: both are held in memory.
inline constexpr std::uint64_t kLongestPatchedFile = std::uint64_t{256} << 20;

// Writes to `out` the patch that turns `original` into `modified`, its
// metadata a small JSON object: the tool, the phone and the picture table's
// offset in the original (null when the search finds none). Returns the
// patch's length. `out` is never one of the two (OutputRefused), an existing
// file other than a BPS patch is replaced only when `overwrite`, and `out`
// is locked while it is written.
std::uint64_t CreatePatchFile(const std::filesystem::path& original, const std::filesystem::path& modified,
                              const std::filesystem::path& out, bool overwrite = false);

struct PatchApplyOptions {
    // Replace an existing `out` whose header is not the new file's (its
    // size field aside): another firmware, as the build refuses it.
    bool replaceOtherFirmware = false;
};

struct PatchApplyReport {
    bool otherFirmware = false;  // `out` is another firmware: nothing was written
    build::KeptOriginal kept;    // the file `out` held, kept as "<out>.bak"
};

// Writes to `out` what `patch` makes of `original`, by the build's rules:
// `out` is locked, written under a temporary name and replaces the file
// there only when complete, which is first kept as "<out>.bak" (so `out`
// may be `original` itself, by any path or link, but never the patch:
// OutputRefused). A patch made for
// another file is refused (BpsSourceMismatch) before anything is written;
// the new file's checksum is checked before it replaces `out`.
PatchApplyReport ApplyPatchFile(const std::filesystem::path& patch, const std::filesystem::path& original,
                                const std::filesystem::path& out, const PatchApplyOptions& options = {});

// The metadata as the patch carries it.
std::string PatchMetadata(std::span<const std::uint8_t> original);

}  // namespace sharing
