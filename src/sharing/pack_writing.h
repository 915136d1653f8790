#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/decoder.h"
#include "pack_manifest.h"

// What packs and undo packs are made of: a record and two files per picture.
namespace sharing {

// The files of a pack besides its manifest (name, bytes), in order.
using ZipFiles = std::vector<std::pair<std::string, std::vector<std::uint8_t>>>;

// The record of a picture going to entry `index` in place of a picture of
// `width` x `height` whose hash is `original` (`occurrence`: which of the
// entries showing it, when several do); its files are named after `index`.
PackPicture PictureRecord(std::size_t index, std::uint16_t width, std::uint16_t height, std::string original,
                          std::optional<std::size_t> occurrence);

// The PNG preview a pack carries beside a picture's C10 file.
std::vector<std::uint8_t> PreviewPng(const codec::DecodedPicture& picture);

// Adds a picture's record and its files (the C10 file and its preview).
void AddPicture(PackManifest& manifest, ZipFiles& files, PackPicture record, std::vector<std::uint8_t> c10,
                std::vector<std::uint8_t> preview);

// The zip: the manifest first, then the files.
std::vector<std::uint8_t> PackBytes(const PackManifest& manifest, ZipFiles files);

}  // namespace sharing
