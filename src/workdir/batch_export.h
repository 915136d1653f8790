#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "contact_sheet_pages.h"
#include "pictures/bitmap.h"

namespace workdir {

struct ExportOptions {
    std::string format = "png";  // png, bmp, jpg or c10
    std::optional<pictures::Color>
        displayColor;  // transparent pixels in this colour; PNG otherwise keeps them transparent
};

struct ExportReport {
    struct Skipped {
        std::string file;  // the Img<N>.c10 that could not be exported
        std::string reason;
    };
    std::size_t exported = 0;
    std::size_t withoutPicture = 0;          // entries with a raw item or none: nothing to export
    std::vector<Skipped> skipped;            // drawn as empty cells on the contact sheet
    std::vector<std::string> contactSheets;  // the names of its pages, in order
};

// Writes every C10 picture of `workDir` into `outDir` (created if missing)
// as Img<N>.<format>, and contact-sheet.png with every entry (split into
// contact-sheet-1.png, ... when it would be over 8,192 pixels tall). A picture that
// cannot be read or decoded is skipped with its reason; the others are
// written all the same. `progress` is told (done, total) after each picture.
// A directory without its five files is refused with the page's message;
// an `outDir` that is `workDir` or lies inside it, as a wrong call
// (platform::OutputRefused).
ExportReport ExportPictures(const std::filesystem::path& workDir, const std::filesystem::path& outDir,
                            const ExportOptions& options,
                            const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace workdir
