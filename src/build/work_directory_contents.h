#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/firmware_layout.h"
#include "container/img_entry.h"
#include "container/work_directory.h"
#include "platform/directory_listing.h"

namespace build {

// The five fixed files of a work directory, as the build needs them.
struct WorkDirectoryContents {
    container::FirmwareInfo info;
    std::array<std::uint8_t, container::kHeaderSize> header{};
    std::array<std::uint8_t, container::kFooterSize> footer{};
    std::vector<container::TImgEntry> entries;
    std::vector<std::uint8_t> secondTable;  // whole records, carried unchanged
};

// Reads them, each opened for reading only. A file shorter than what is
// needed is "Read beyond end of file"; a table file whose length is not a
// multiple of 8 is refused with a message naming it.
WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory);

// The bytes of entry `index`'s item: Img<N>.c10 less its trailer, else
// Img<N>.bin, else nothing. An Img<N>.c10 shorter than its trailer is refused.
std::optional<std::vector<std::uint8_t>> ReadItem(const platform::DirectoryListing& directory, std::size_t index);

}  // namespace build
