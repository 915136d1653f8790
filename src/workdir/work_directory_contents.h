#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "container/firmware_info.h"
#include "container/firmware_items.h"
#include "container/firmware_layout.h"
#include "container/img_entry.h"
#include "platform/directory_listing.h"
#include "work_directory_files.h"

namespace workdir {

// The five fixed files of a work directory, as the build needs them. The
// second table, which may be long, stays in its file and is read in pieces.
struct WorkDirectoryContents {
    container::FirmwareInfo info;
    std::array<std::uint8_t, container::kHeaderSize> header{};
    std::array<std::uint8_t, container::kFooterSize> footer{};
    std::vector<container::TImgEntry> entries;
    std::filesystem::path secondTablePath;  // ScndTbl.bin: whole records, carried unchanged
    std::uint64_t secondTableLength = 0;
};

// Reads them, each opened for reading only, every length checked before
// anything is read: a file shorter than what is needed is "Read beyond end
// of file"; a table file whose length is not a multiple of 8 is refused with
// a message naming it, and so is an ImgTbl.bin of more than 65,535 entries
// or a ScndTbl.bin longer than a firmware file can be.
WorkDirectoryContents ReadWorkDirectory(const platform::DirectoryListing& directory);

// The item of one entry as the work directory holds it. A picture's bytes
// are read (a C10 file is never longer than kLongestC10File); a raw item,
// which may be as long as a firmware file, is read in pieces when copied.
struct WorkDirectoryItem {
    container::ItemKind kind = container::ItemKind::kRaw;
    std::filesystem::path path;
    std::uint64_t length = 0;                                     // the item's bytes, without a picture's trailer
    std::vector<std::uint8_t> bytes;                              // a picture's bytes, without the trailer
    std::array<std::uint8_t, container::kTrailerSize> trailer{};  // pictures only
};

// The item of entry `index`: Img<N>.c10 less its trailer, else Img<N>.bin,
// else nothing. An Img<N>.c10 shorter than its trailer, or longer than a
// C10 file can be, and an Img<N>.bin longer than a firmware file, are refused.
std::optional<WorkDirectoryItem> ReadItem(const platform::DirectoryListing& directory, std::size_t index);

// Hands the bytes of an item to `use` piece by piece: a picture's at once,
// a raw item's read from its file.
void ForEachItemPiece(const WorkDirectoryItem& item, const std::function<void(std::span<const std::uint8_t>)>& use);

// Refuses, with a message naming Img<N>.c10, a picture whose operations do
// not produce the width x height pixels its trailer gives before its data
// ends: built in, it would run into the next item when unpacked again.
void CheckPictureIsWhole(std::size_t index, const WorkDirectoryItem& picture);

}  // namespace workdir
