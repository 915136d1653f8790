#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "codec/decoder.h"
#include "pack_manifest.h"

// What packs and undo packs are made of: a record and two files per picture.
namespace sharing {

// The files of a pack besides its manifest (name, bytes), in order; the
// bytes are held by the caller until the pack is written.
using ZipFiles = std::vector<std::pair<std::string, std::span<const std::uint8_t>>>;

// The record of a picture going to entry `index` in place of a picture of
// `width` x `height` whose hash is `original` (`occurrence`: which of the
// entries showing it, when several do); its files are named after `index`.
PackPicture PictureRecord(std::size_t index, std::uint16_t width, std::uint16_t height, std::string original,
                          std::optional<std::size_t> occurrence);

// The PNG preview a pack carries beside a picture's C10 file.
std::vector<std::uint8_t> PreviewPng(const codec::DecodedPicture& picture);

// Adds a picture's record and its files (the C10 file and its preview).
void AddPicture(PackManifest& manifest, ZipFiles& files, PackPicture record, std::span<const std::uint8_t> c10,
                std::span<const std::uint8_t> preview);

// Writes the pack's zip over `path` (replaced whole, never half-written):
// the manifest first, then the files.
void WritePack(const std::filesystem::path& path, const PackManifest& manifest, ZipFiles files);

}  // namespace sharing
