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
// passes them. Each page is encoded as PNG while it is drawn (the rows above
// the next cell are final: cells are drawn in order, each within its own
// frame), and put into the batch, and let go, once its last cell is drawn.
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
    void WriteFinishedRows();

    const platform::DirectoryListing& listing_;
    const std::vector<container::TImgEntry>& entries_;
    std::filesystem::path outDir_;
    platform::ReplacingFileBatch& batch_;
    sheets::ContactSheet sheet_;
    std::size_t nextCell_ = 0;
    std::size_t nextPage_ = 0;
    std::unique_ptr<pictures::PngRowWriter> pageWriter_;  // page nextPage_, its final rows so far
    std::vector<std::string> names_;
};

}  // namespace workdir
