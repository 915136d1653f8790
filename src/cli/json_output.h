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

// An entry as `list` shows it, a few bytes each (a work directory may
// have 65,535): its size, its kind ("c10", "bin", "none") and the length
// of its file; the index is its place in the list.
struct ListedLine {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    const char* kind = "none";
    std::uintmax_t bytes = 0;
};

// One entry a line: index, width, height, kind and the length of its file.
std::string ListJson(const std::vector<ListedLine>& lines);

const char* KindLabel(const std::optional<workdir::ItemFile>& file);

}  // namespace cli
