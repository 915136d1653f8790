/*
 * Joins each record of the picture table with the item file found for its index, so entries
 * without a file are listed too.
 */
#include "entry_list.h"

#include "picture_table_file.h"

namespace workdir {

std::vector<ListedEntry> ListEntries(const platform::DirectoryListing& directory) {
    const std::vector<container::TImgEntry> table = ReadPictureTable(directory);
    std::vector<ListedEntry> entries;
    entries.reserve(table.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
        entries.push_back({index, table[index], FindItemFile(directory, index)});
    }
    return entries;
}

}  // namespace workdir
