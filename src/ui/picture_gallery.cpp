// The gallery of all entries, opened from page 2 (Ctrl+G, or a double click
// on the shown picture); a click in it shows that entry on the page.
#include <algorithm>

#include "codec/decoder.h"
#include "codec/encoder.h"
#include "gallery_window.h"
#include "picture_page.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "workdir/entry_list.h"
#include "workdir/picture_table_file.h"

namespace ui {

namespace {

// The picture table's size of each of the page's entries.
std::vector<QSize> EntrySizes(const platform::DirectoryListing& listing, int count) {
    // Position i in the result is entry i. The result stops at the shorter of the table and
    // `count`, so it can hold fewer than `count` sizes.
    const std::vector<container::TImgEntry> table = workdir::ReadPictureTable(listing);
    std::vector<QSize> sizes;
    for (std::size_t i = 0; i < table.size() && i < static_cast<std::size_t>(count); ++i) {
        sizes.emplace_back(table[i].Width, table[i].Height);
    }
    return sizes;
}

// The page's entries (the first `count` of the table), each a picture, a
// raw item or nothing.
std::unique_ptr<ui::GalleryModel> ModelOf(const std::string& workDir, int count, const std::set<int>& replaced,
                                          std::vector<QSize>& sizes) {
    // Builds a fresh model and fills `sizes` from the same directory listing. For `count` 3 with a
    // picture file for entry 0 and a raw one for entry 2, the kinds are picture, none, raw, and
    // just entry 0 gets a path.
    const platform::DirectoryListing listing(platform::PathFromUtf8(workDir));
    sizes = EntrySizes(listing, count);
    std::vector<std::filesystem::path> pictureFiles(static_cast<std::size_t>(count));
    std::vector<ui::GalleryModel::Kind> kinds(static_cast<std::size_t>(count), ui::GalleryModel::Kind::kNone);
    for (const workdir::ListedEntry& listed : workdir::ListEntries(listing)) {
        // The index is checked before it is used on the two vectors, both `count` long. An entry
        // without a file keeps kNone.
        if (listed.index >= pictureFiles.size() || !listed.file) continue;
        const bool picture = listed.file->kind == container::ItemKind::kPicture;
        if (picture) pictureFiles[listed.index] = listed.file->path;
        kinds[listed.index] = picture ? ui::GalleryModel::Kind::kPicture : ui::GalleryModel::Kind::kRaw;
    }
    auto model = std::make_unique<ui::GalleryModel>(std::move(pictureFiles), std::move(kinds));
    // A new model knows nothing of earlier replacements, so the marks are put on again from the
    // page's own set.
    for (int index : replaced) model->MarkReplaced(index);
    return model;
}

}  // namespace

// Creates the window on first use and keeps it afterwards. The actions capture this page, which
// owns the window.
void PicturePage::ShowGallery() {
    if (WorkDir.empty()) return;
    if (!Gallery) {
        GalleryActions actions;
        // The page is brought forward first, then the scroll bar is moved, so a choice here takes
        // the same way as stepping on the page.
        actions.onChosen = [this](int index) {
            bringForward_();
            ScrollBar1->setValue(index);
        };
        // These actions run through Guarded, so an error in one ends in the error box instead of
        // escaping into the window's event handling.
        actions.onCompare = [this] { Guarded([this] { CompareWithFolder(); }); };
        actions.onSavePack = [this] { Guarded([this] { SavePicturePack(); }); };
        actions.onApplyPack = [this] { Guarded([this] { ApplyPicturePack(); }); };
        actions.onEdit = [this] { Guarded([this] { OpenInEditor(); }); };
        actions.onChooseEditor = [this] { Guarded([this] { ChooseEditor(); }); };
        actions.onExportAll = [this] { Guarded([this] { ExportAllPictures(); }); };
        actions.onImportFolder = [this] { Guarded([this] { ImportPictureFolder(); }); };
        actions.onClosed = [this] { StopEditing(); };  // closing the gallery ends the editing too
        Gallery = std::make_unique<TGalleryWindow>(std::move(actions));
    }
    // Showing the gallery again for the same folder and entry count keeps the existing model;
    // otherwise both model and sizes are replaced.
    if (Gallery->workDir() != WorkDir || Gallery->model()->rowCount() != PictureCount) {
        std::vector<QSize> sizes;
        Gallery->ShowEntries(WorkDir, ModelOf(WorkDir, PictureCount, ReplacedEntries, sizes));
        // ModelOf has filled `sizes` by now, which is why the model is handed over first.
        Gallery->SetEntrySizes(std::move(sizes));
    }
    Gallery->ShowEntry(CurrentIndex);  // the keys move on from the entry shown
    Gallery->show();
    Gallery->raise();
    // Must follow show(), since UpdatePreview returns at once for a hidden gallery.
    UpdatePreview();
}

// Shows the current entry beside the loaded replacement. A raw entry leaves `entry` empty, and
// without a loaded replacement the second picture is nullopt.
void PicturePage::UpdatePreview() {
    if (!Gallery || !Gallery->isVisible() || WorkDir.empty()) return;
    codec::DecodedPicture entry;
    if (CurrentIsC10) {
        entry = codec::DecodePictureWithTransparency(
            platform::ReadWholeFileUpTo(CurrentPicturePath(), codec::kLongestC10File));
    }
    std::optional<codec::DecodedPicture> replacement;
    if (ReplacementLoaded) {
        // As "<<<" would put it in: the chosen colour, when there is one, is what is transparent.
        const std::optional<pictures::Color> color = ChosenTransparentColor();
        replacement = codec::DecodedPicture{
            Image2->bitmap(),
            color ? codec::PixelsOfTransparentColor(Image2->bitmap(), *color) : ReplacementTransparency, true};
    }
    Gallery->preview()->ShowPictures(entry, std::move(replacement));
}

// Replaces the model unconditionally, even for a hidden window, so that it doesn't keep the
// entries of the previous folder. With `show` false the window's visibility is left alone.
void PicturePage::ReloadGallery(bool show) {
    if (!Gallery || WorkDir.empty()) return;
    std::vector<QSize> sizes;
    Gallery->ShowEntries(WorkDir, ModelOf(WorkDir, PictureCount, ReplacedEntries, sizes));
    Gallery->SetEntrySizes(std::move(sizes));
    Gallery->ShowEntry(CurrentIndex);
    if (show) Gallery->show();
}

// The set is the lasting record and the model just displays it: ModelOf reads the set when the
// gallery is built later. Noting an entry twice changes nothing in the set.
void PicturePage::NoteReplaced(int index) {
    ReplacedEntries.insert(index);
    if (Gallery && Gallery->model() != nullptr) Gallery->model()->MarkReplaced(index);
}

// Looks at the steps still in UndoStack, so the undone step must already be off it. If entry 5 was
// replaced twice, the first undo finds the other step and keeps the mark; the second finds none
// and clears it.
void PicturePage::NoteUndone(int index) {
    const bool stillReplaced =
        std::any_of(UndoStack.begin(), UndoStack.end(), [index](const UndoStep& step) { return step.Touches(index); });
    if (stillReplaced) {
        if (Gallery && Gallery->model() != nullptr) Gallery->model()->MarkReplaced(index);  // a new thumbnail
        return;
    }
    ReplacedEntries.erase(index);
    if (Gallery && Gallery->model() != nullptr) Gallery->model()->ClearMark(index);
}

}  // namespace ui
