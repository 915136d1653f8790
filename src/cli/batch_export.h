#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "codec/bitmap.h"

namespace cli {

inline constexpr const char* kContactSheetName = "contact-sheet.png";

struct ExportOptions {
    std::string format = "png";                // png, bmp, jpg or c10
    std::optional<codec::Color> displayColor;  // transparent pixels in this colour; PNG otherwise keeps them transparent
};

// Writes every C10 picture of `workDir` into `outDir` (created if missing)
// as Img<N>.<format>, and contact-sheet.png with every entry. `progress` is
// told (done, total) after each entry. Returns the number of pictures.
// A directory without its five files is refused with the page's message.
std::size_t ExportPictures(const std::filesystem::path& workDir, const std::filesystem::path& outDir,
                           const ExportOptions& options,
                           const std::function<void(std::size_t, std::size_t)>& progress = {});

}  // namespace cli
