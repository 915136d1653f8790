#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "container/img_entry.h"
#include "platform/directory_listing.h"

// The one reader of a work directory's table files. A table file holds
// whole 8-byte records: one whose length is not a multiple of 8 is damaged
// and refused wherever it is read, with a message naming it; so is an
// ImgTbl.bin of more than 65,535 entries.
namespace workdir {

// The length of the table file at `path`, checked to hold whole records and to
// be no longer than `mostBytes`.
std::uint64_t TableFileLength(const std::filesystem::path& path, std::uint64_t mostBytes);

// The number of entries in ImgTbl.bin.
std::uint64_t CountPictureTableEntries(const platform::DirectoryListing& directory);

// The entries of ImgTbl.bin.
std::vector<container::TImgEntry> ReadPictureTable(const platform::DirectoryListing& directory);

// Entry `index` of ImgTbl.bin in `directory`, looked up and read afresh.
container::TImgEntry ReadPictureTableEntry(const std::filesystem::path& directory, std::uint64_t index);

// When the size in an Img<N>.c10's trailer differs from entry N's size in
// the picture table, the sentence that warns of it (a picture of the
// trailer's size would be built into that entry); empty when they agree.
std::string PictureSizeMismatch(std::size_t index, std::uint16_t trailerWidth, std::uint16_t trailerHeight,
                                const container::TImgEntry& entry);

}  // namespace workdir
