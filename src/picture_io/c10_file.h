#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "codec/decoder.h"

namespace picture_io {

// Encodes `picture` as EncodeLoadedPicture does and writes it over the C10
// file at `path`, which is replaced only once the new one is complete.
// Returns the bytes written.
std::vector<std::uint8_t> WriteC10File(const std::filesystem::path& path, const codec::DecodedPicture& picture,
                                       std::optional<pictures::Color> transparentColor);

}  // namespace picture_io
