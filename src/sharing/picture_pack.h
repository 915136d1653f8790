#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "codec/decoder.h"

// Picture packs: a zip of the pictures a modder replaced, each matched to
// its target by a hash of the original picture's content, so that it finds
// its entry in another firmware version too.
namespace sharing {

struct PackOptions {
    std::string name;
    std::string author;
    bool overwrite = false;  // replace an existing `out` that is not a zip
    bool dryRun = false;     // only work out what the pack would carry; `out` is not touched
};

enum class PackOutcome {
    kWritten,
    kNotTheFirmware,  // `original` is not the firmware `modified` was unpacked from; nothing written
    kNoChange,        // no picture differs; nothing written
};

struct PackReport {
    PackOutcome outcome = PackOutcome::kWritten;
    std::size_t pictures = 0;              // carried in the pack
    std::vector<std::size_t> entries;      // the entries carried, in index order
    std::vector<std::size_t> notPictures;  // changed entries that are no picture on both sides: not carried
    // When nothing was written: "<original>.bak", when that is the folder's
    // firmware (a build over the original keeps it there).
    std::optional<std::filesystem::path> likelyOriginal;
};

// Writes the pack of every picture of `modified` (a work directory) that
// differs from `original`'s (a firmware file, unpacked in memory at the
// table offset and load address of `modified`'s Firmware.info, or a work
// directory unpacked from it) by its pixels or transparency. Writes
// nothing when `original` is not the firmware `modified` was unpacked from
// (IsFirmwareOf), or when no picture differs. `out` is never one of the
// inputs (OutputRefused); an existing file that is not a zip is replaced
// only with `overwrite`; `out` is locked while it is written. A dry run
// reports the same and writes nothing.
PackReport CreatePack(const std::filesystem::path& original, const std::filesystem::path& modified,
                      const std::filesystem::path& out, const PackOptions& options);

// What CLI and window say when a pack was not written.
std::string PackNotWrittenText(const PackReport& report, const std::filesystem::path& original,
                               const std::filesystem::path& modified);
struct ApplyOptions {
    bool dryRun = false;
    bool byIndex = false;  // a picture found by no content goes to its own index, when the size matches
    // Empty: "<folder's real name>.undo.zip" beside the work directory.
    // Never inside the work directory, nor an existing file that is not an
    // undo pack of this tool (OutputRefused).
    std::filesystem::path undoFile;
};

struct ApplyReport {
    struct Line {
        std::size_t packIndex = 0;  // the index the pack gives
        std::size_t entry = 0;      // where it went (applied)
        std::string reason;         // why not (not found, refused)
        // The pack's picture (applied, already there, or refused by its
        // entry), in a dry run; null otherwise, and when it could not be read.
        std::shared_ptr<const codec::DecodedPicture> picture;
    };
    std::vector<Line> applied;
    std::vector<Line> alreadyThere;  // its entry shows it already: nothing written
    std::vector<Line> notFound;
    std::vector<Line> refused;
    // Applied or there, but the entry's trailer gives another size than the
    // picture table: `reason` says so.
    std::vector<Line> warnings;
    std::string packName;  // as its manifest gives it
    std::string packAuthor;
    std::filesystem::path undoFile;  // written (empty after a dry run or when nothing was applied)
    // The files written, with what they held before: for an undo in memory.
    struct ReplacedFile {
        std::size_t entry = 0;
        std::filesystem::path path;
        std::vector<std::uint8_t> before;
    };
    std::vector<ReplacedFile> replaced;
};

// Puts each picture of the pack on the entry of `workDir` whose current
// picture equals the pack's original (size, pixels, transparency; the i-th
// occurrence of an original that occurs several times goes to the i-th in
// `workDir`, entries that already show the pack's picture counted among
// them). A picture that its entry already shows is left as it is, so a
// pack applied twice changes nothing the second time. Every other file
// stays byte for byte. An undo pack, which puts the old pictures back, is
// written once every new picture is staged and every target checked, and
// removed again when the change then fails with the folder unchanged.
ApplyReport ApplyPack(const std::filesystem::path& pack, const std::filesystem::path& workDir,
                      const ApplyOptions& options);

}  // namespace sharing
