/*
 * Draws an export's contact sheet cell by cell and turns the rows it yields into PNG pages.
 * `nextCell_` is the cursor: drawing a picture first fills the cells before it. The sheet hands
 * finished rows back through TakeRow, which adds each completed page to the batch.
 */
#include "contact_sheet_pages.h"

#include <algorithm>
#include <utility>

#include "pictures/picture_files.h"
#include "work_directory_files.h"

namespace workdir {
namespace {

using container::TImgEntry;

// The largest size a picture is shown at on the contact sheet, among the
// entries that have an item.
sheets::ShownSize LargestShown(const std::vector<TImgEntry>& entries) {
    // Width and height grow separately: shown sizes of 100 x 20 and 30 x 80 give 100 x 80.
    sheets::ShownSize largest{0, 0, 1};
    for (const TImgEntry& entry : entries) {
        if (!entry.HasItem()) continue;
        const sheets::ShownSize shown = sheets::ShownSizeOf(entry.Width, entry.Height);
        largest.width = std::max(largest.width, shown.width);
        largest.height = std::max(largest.height, shown.height);
    }
    return largest;
}

}  // namespace

std::string ContactSheetName(std::size_t page, std::size_t pages) {
    if (pages == 1) return kContactSheetName;
    return "contact-sheet-" + std::to_string(page + 1) + ".png";
}

// The sheet's callback holds `this`, so the object must stay where it was built, and the listing,
// entries and batch must outlive it.
ContactSheetPages::ContactSheetPages(const platform::DirectoryListing& listing, const std::vector<TImgEntry>& entries,
                                     std::filesystem::path outDir, platform::ReplacingFileBatch& batch)
    : listing_(listing),
      entries_(entries),
      outDir_(std::move(outDir)),
      batch_(batch),
      sheet_(entries.size(), LargestShown(entries),
             [this](std::size_t page, std::span<const pictures::Color> row) { TakeRow(page, row); }) {}

void ContactSheetPages::DrawPicture(std::size_t index, const pictures::Bitmap& shown) {
    // Calls have to come in ascending index order, as the cursor only fills cells forward.
    DrawCellsBefore(index);
    sheet_.DrawShownPicture(index, shown);
    nextCell_ = index + 1;
}

void ContactSheetPages::DrawUnreadable(std::size_t index) {
    DrawCellsBefore(index);
    sheet_.DrawEmpty(index);
    nextCell_ = index + 1;
}

void ContactSheetPages::Finish() {
    DrawCellsBefore(entries_.size());
    sheet_.Finish();
}

// With a raw item at 0, nothing at 1 and a picture at 2, DrawPicture(2) comes here with end 2 and
// gets cells 0 and 1 drawn.
void ContactSheetPages::DrawCellsBefore(std::size_t end) {
    for (; nextCell_ < end; ++nextCell_) {
        if (listing_.Contains(workdir::PictureFileName(nextCell_))) continue;  // the caller draws it
        if (listing_.Contains(workdir::RawItemFileName(nextCell_))) {
            sheet_.DrawRawItem(nextCell_, entries_[nextCell_].Width, entries_[nextCell_].Height);
        } else {
            sheet_.DrawEmpty(nextCell_);
        }
    }
}

void ContactSheetPages::TakeRow(std::size_t page, std::span<const pictures::Color> row) {
    if (!pageWriter_) {
        pageWriter_ = std::make_unique<pictures::PngRowWriter>(sheet_.PageWidth(), sheet_.PageHeight(page), false);
    }
    pageWriter_->AddRow(row);
    if (pageWriter_->rowsAdded() < sheet_.PageHeight(page)) return;
    const std::string name = ContactSheetName(page, sheet_.pageCount());
    batch_.Add(outDir_ / name, {pageWriter_->Finish()});
    // An empty writer is what makes the next row open a new page.
    pageWriter_.reset();
    names_.push_back(name);
}

}  // namespace workdir
