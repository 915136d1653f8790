#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "container/img_entry.h"
#include "pictures/png_row_writer.h"
#include "platform/directory_listing.h"
#include "platform/replacing_file_batch.h"
#include "sheets/contact_sheet.h"

namespace workdir {

inline constexpr const char* kContactSheetName = "contact-sheet.png";

// contact-sheet.png, or contact-sheet-1.png, ... when the sheet has pages.
std::string ContactSheetName(std::size_t page, std::size_t pages);

// An export's contact sheet, drawn in index order: the caller draws the
// entries that have a picture, this draws raw items and empty entries as it
// passes them. Each page is encoded as PNG row by row as the sheet hands
// its rows out, and put into the batch once its last row is in.
class ContactSheetPages {
public:
    ContactSheetPages(const platform::DirectoryListing& listing, const std::vector<container::TImgEntry>& entries,
                      std::filesystem::path outDir, platform::ReplacingFileBatch& batch);

    // Entry `index` has a picture: the cells before it are drawn first.
    void DrawPicture(std::size_t index, const pictures::Bitmap& shown);
    // Entry `index` has a picture that could not be read: an empty cell.
    void DrawUnreadable(std::size_t index);
    // Draws the cells left and writes the last pages.
    void Finish();

    // The pages written so far, by name.
    const std::vector<std::string>& names() const { return names_; }

private:
    void DrawCellsBefore(std::size_t end);
    void TakeRow(std::size_t page, std::span<const pictures::Color> row);

    const platform::DirectoryListing& listing_;
    const std::vector<container::TImgEntry>& entries_;
    std::filesystem::path outDir_;
    platform::ReplacingFileBatch& batch_;
    std::unique_ptr<pictures::PngRowWriter> pageWriter_;  // the page whose rows come in
    std::vector<std::string> names_;
    sheets::ContactSheet sheet_;  // after what it hands its rows to
    std::size_t nextCell_ = 0;
};

}  // namespace workdir
