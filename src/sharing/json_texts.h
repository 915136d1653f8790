#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "pack_manifest.h"
#include "work_directory_diff.h"

// The JSON texts of sharing (besides the manifest's, in pack_manifest.h).
namespace sharing {

// A patch's metadata: {"tool", "phone", "table_offset": hex or null}.
std::string PatchMetadataJson(std::optional<std::uint32_t> tableOffset);

// diff --json: an array of {"index", "change"}, indented, then a newline.
std::string DiffJson(const std::vector<EntryChange>& changes);

}  // namespace sharing
