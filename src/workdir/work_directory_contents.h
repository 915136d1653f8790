#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"
#include "container/work_directory.h"
#include "platform/directory_listing.h"

namespace workdir {

// The five fixed files of a work directory, as the build needs them.
struct WorkDirectoryContents {
    container::FirmwareInfo info;
    std::array<std::uint8_t, container::kHeaderSize> header{};
    std::array<std::uint8_t, container::kFooterSize> footer{};
    std::vector<container::TImgEntry> entries;
    std::vector<std::uint8_t> secondTable;  // whole records, carried unchanged
};

// The item of one entry as the work directory holds it.
struct WorkDirectoryItem {
    container::ItemKind kind = container::ItemKind::kRaw;
    std::vector<std::uint8_t> bytes;                              // without the trailer
    std::array<std::uint8_t, container::kTrailerSize> trailer{};  // pictures only
};

// Reads them, each opened for reading only. A file shorter than what is
// needed is "Read beyond end of file"; a table file whose length is not a
// multiple of 8 is refused with a message naming it.
WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory);

// The item of entry `index`: Img<N>.c10 less its trailer, else Img<N>.bin,
// else nothing. An Img<N>.c10 shorter than its trailer is refused.
std::optional<WorkDirectoryItem> ReadItem(const platform::DirectoryListing& directory, std::size_t index);

// Refuses, with a message naming Img<N>.c10, a picture whose operations do
// not produce the width x height pixels its trailer gives before its data
// ends: built in, it would run into the next item when unpacked again.
void CheckPictureIsWhole(std::size_t index, const WorkDirectoryItem& picture);

}  // namespace workdir
