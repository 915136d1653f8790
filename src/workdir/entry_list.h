#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "container/img_entry.h"
#include "platform/directory_listing.h"
#include "work_directory_files.h"

namespace workdir {

// One entry of a work directory as the gallery and `list` show it: its
// record in the picture table and the file that holds its item, if any.
struct ListedEntry {
    std::size_t index = 0;
    container::TImgEntry entry;
    std::optional<ItemFile> file;
};

// Every entry of ImgTbl.bin, in index order.
std::vector<ListedEntry> ListEntries(const platform::DirectoryListing& directory);

}  // namespace workdir
