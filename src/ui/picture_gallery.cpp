// The gallery of all entries, opened from page 2 (Ctrl+G, or a double click
// on the shown picture); a click in it shows that entry on the page.
#include <algorithm>

#include "container/work_directory.h"
#include "gallery_window.h"
#include "main_form.h"
#include "platform/directory_listing.h"

namespace {

std::unique_ptr<ui::GalleryModel> ModelOf(const std::string& workDir, int count, const std::set<int>& replaced) {
    const platform::DirectoryListing listing(platform::PathFromUtf8(workDir));
    std::vector<std::filesystem::path> pictureFiles(static_cast<std::size_t>(count));
    std::vector<ui::GalleryModel::Kind> kinds(static_cast<std::size_t>(count), ui::GalleryModel::Kind::kNone);
    for (int index = 0; index < count; ++index) {
        const auto i = static_cast<std::size_t>(index);
        if (listing.Contains(container::PictureFileName(index))) {
            pictureFiles[i] = listing.PathFor(container::PictureFileName(index));
            kinds[i] = ui::GalleryModel::Kind::kPicture;
        } else if (listing.Contains(container::RawItemFileName(index))) {
            kinds[i] = ui::GalleryModel::Kind::kRaw;
        }
    }
    auto model = std::make_unique<ui::GalleryModel>(std::move(pictureFiles), std::move(kinds));
    for (int index : replaced) model->MarkReplaced(index);
    return model;
}

}  // namespace

void TMainForm::ShowGallery() {
    if (WorkDir.empty()) return;
    if (!Gallery) {
        Gallery = std::make_unique<ui::TGalleryWindow>([this](int index) {
            PageControl1->setCurrentWidget(TabSheet2);
            ScrollBar1->setValue(index);
        });
    }
    if (Gallery->workDir() != WorkDir || Gallery->model()->rowCount() != PictureCount) {
        Gallery->ShowEntries(WorkDir, ModelOf(WorkDir, PictureCount, ReplacedEntries));
    }
    Gallery->ShowEntry(CurrentIndex);  // the keys move on from the entry shown
    Gallery->show();
    Gallery->raise();
}

void TMainForm::NoteReplaced(int index) {
    ReplacedEntries.insert(index);
    if (Gallery && Gallery->model() != nullptr) Gallery->model()->MarkReplaced(index);
}

void TMainForm::NoteUndone(int index) {
    const bool stillReplaced =
        std::any_of(UndoStack.begin(), UndoStack.end(), [index](const UndoStep& step) { return step.index == index; });
    if (stillReplaced) {
        if (Gallery && Gallery->model() != nullptr) Gallery->model()->MarkReplaced(index);  // a new thumbnail
        return;
    }
    ReplacedEntries.erase(index);
    if (Gallery && Gallery->model() != nullptr) Gallery->model()->ClearMark(index);
}
