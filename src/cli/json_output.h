#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "container/firmware_info.h"
#include "workdir/entry_list.h"

// What info --json and list --json print, through nlohmann-json (so that
// every string is escaped). Compiled apart from the rest of the CLI.
namespace cli {

std::string InfoJson(const container::FirmwareInfo& info, std::uint64_t pictures, std::uint32_t firmwareSize);

// One entry a line: index, width, height, kind ("c10", "bin", "none") and
// the length of its file.
std::string ListJson(const std::vector<workdir::ListedEntry>& entries, const std::vector<std::uintmax_t>& lengths);

const char* KindLabel(const std::optional<workdir::ItemFile>& file);

}  // namespace cli
