/*
 * Exports the pictures of a work directory as separate image files plus one sheet showing the
 * entries. A first, sequential loop decodes the pictures to draw them and collects the indexes
 * found; the second step shares out the file writing between threads, which only read the finished
 * sheet and the index list. Pictures are read and decoded again in that step, so the decoded ones
 * need not all be held in memory at once.
 */
#include "batch_export.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "codec/contact_sheet.h"
#include "parallel_tasks.h"
#include "codec/decoder.h"
#include "container/img_entry.h"
#include "container/work_directory.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/picture_files.h"
#include "platform/replacing_file.h"

namespace cli {
namespace {

using container::TImgEntry;

std::vector<TImgEntry> ReadTable(const platform::DirectoryListing& workDir) {
    return container::ParseImgTable(platform::ReadWholeFile(workDir.PathFor(container::kImgTableFileName)));
}

// The largest picture size among the entries that have an item.
std::pair<std::uint32_t, std::uint32_t> LargestPicture(const std::vector<TImgEntry>& entries) {
    // Stays 0 x 0 when no entry has an item. Width and height are maximised separately, so 100x20
    // and 30x80 give 100x80.
    std::uint32_t width = 0, height = 0;
    for (const TImgEntry& entry : entries) {
        if (!entry.HasItem()) continue;
        width = std::max<std::uint32_t>(width, entry.Width);
        height = std::max<std::uint32_t>(height, entry.Height);
    }
    return {width, height};
}

// c10 output is the source bytes unchanged, with the decoded picture unused. The transparency data
// goes only into a PNG without a display colour; in the other cases the bitmap is written alone.
void WritePicture(const std::filesystem::path& file, const std::vector<std::uint8_t>& c10,
                  const ExportOptions& options, const codec::DecodedPicture& picture) {
    if (options.format == "c10") {
        platform::ReplaceWholeFile(file, {c10});
    } else if (options.format == "png" && !options.displayColor) {
        platform::WritePictureFile(file, picture.bitmap, picture.transparent);
    } else {
        platform::WritePictureFile(file, picture.bitmap);
    }
}

}  // namespace

// Pass 1 draws every entry into the contact sheet; pass 2 compresses the
// sheet and writes the picture files, on two threads.
std::size_t ExportPictures(const std::filesystem::path& workDir, const std::filesystem::path& outDir,
                           const ExportOptions& options, const std::function<void(std::size_t, std::size_t)>& progress) {
    const platform::DirectoryListing listing(workDir);
    if (!container::HasRequiredFiles(listing)) throw std::runtime_error("Каталог не содержит необходимых файлов!");
    const std::vector<TImgEntry> entries = ReadTable(listing);
    // Comes after the checks above, so a refused directory leaves no new output folder.
    std::filesystem::create_directories(outDir);

    const auto [sheetWidth, sheetHeight] = LargestPicture(entries);
    codec::ContactSheet sheet(entries.size(), sheetWidth, sheetHeight);
    std::vector<std::size_t> pictures;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        const std::string pictureName = container::PictureFileName(index);
        if (listing.Contains(pictureName)) {
            const auto picture =
                codec::DecodePictureWithTransparency(platform::ReadWholeFile(listing.PathFor(pictureName)), 0, false);
            sheet.DrawPicture(index, picture.bitmap, picture.transparent);
            pictures.push_back(index);
        } else if (listing.Contains(container::RawItemFileName(index))) {
            sheet.DrawRawItem(index, entries[index].Width, entries[index].Height);
        } else {
            sheet.DrawEmpty(index);
        }
    }
    const bool showTransparency = options.displayColor.has_value();
    // The black fallback only fills the argument; showTransparency is false whenever it is used.
    const codec::Color displayColor = options.displayColor.value_or(codec::kBlack);
    std::mutex progressMutex;
    std::size_t done = 0;
    // Task 0 writes the sheet; the others one picture file each.
    RunOnTwoThreads(pictures.size() + 1, [&](std::size_t task) {
        if (task == 0) {
            platform::WritePictureFile(outDir / kContactSheetName, sheet.bitmap());
            return;
        }
        // The sheet takes task 0, so each picture sits one task later than its position: task 3
        // writes pictures[2].
        const std::size_t index = pictures[task - 1];
        const std::vector<std::uint8_t> c10 = platform::ReadWholeFile(listing.PathFor(container::PictureFileName(index)));
        WritePicture(outDir / ("Img" + std::to_string(index) + "." + options.format), c10, options,
                     codec::DecodePictureWithTransparency(c10, displayColor, showTransparency));
        // Counting and reporting under one lock gives the callback rising numbers, one call at a
        // time. The sheet is not counted, so the total is the number of picture files.
        std::lock_guard lock(progressMutex);
        if (progress) progress(++done, pictures.size());
    });
    return pictures.size();
}

}  // namespace cli
