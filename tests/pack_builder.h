#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "temp_dir.h"

// Picture packs and their parts made by hand, so that a test can hand the
// sharing code what the tool itself would never write.
namespace testing_support {

// A zip of `files` (name, bytes) in that order, stored, written here from
// the format's description (names and duplicates as given).
Bytes StoredZip(const std::vector<std::pair<std::string, Bytes>>& files);

// A manifest.json of a pack for a work directory at table offset 60h, load
// address 2000000h, with `pictures` (the records, comma-separated) and
// `extra` (further fields, each led by a comma).
std::string Manifest(const std::string& pictures, const std::string& extra = "");

Bytes TextBytes(const std::string& text);

// A C10 file of width x height in palette runs of 63, trailer included.
Bytes LargePicture(std::uint16_t width, std::uint16_t height);

}  // namespace testing_support
