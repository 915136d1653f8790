// Page 2's pictures in the user's own editor: a copy handed out, and each
// save of it put in as "<<<" puts a picture in.
#include "picture_io/load_picture.h"
#include "picture_page.h"
#include "platform/directory_listing.h"
#include "workdir/work_directory_edit.h"

namespace ui {

void PicturePage::OpenInEditor() {
    if (WorkDir.empty() || !CurrentIsC10) return;
    if (!editorCopies_) {
        editorCopies_ = std::make_unique<workdir::EditorCopies>(platform::PathFromUtf8(WorkDir));
        editorWatch_ = std::make_unique<EditorWatcher>(
            [this](const std::string& file) { Guarded([this, &file] { TakeEditorSave(file); }); });
    }
    const std::string copy = platform::PathToUtf8(editorCopies_->Write(static_cast<std::uint64_t>(CurrentIndex)));
    editorWatch_->Watch(copy);
    if (!dialogs_.OpenExternally(copy, EditorProgram)) {
        ShowPictureStatus("Не удалось запустить редактор для " + copy +
                          (EditorProgram.empty() ? "" : " (" + EditorProgram + ")"));
        return;
    }
    ShowPictureStatus("Запись " + std::to_string(CurrentIndex) + " открыта в редакторе: " + copy);
}

void PicturePage::TakeEditorSave(const std::string& file) {
    if (!editorCopies_) return;
    const auto entry = editorCopies_->EntryOf(platform::PathFromUtf8(file));
    if (!entry) return;
    const int index = static_cast<int>(*entry);
    const std::string name = platform::PathToUtf8(platform::PathFromUtf8(file).filename());
    codec::DecodedPicture picture;
    try {
        picture = picture_io::LoadPictureWithTransparency(platform::PathFromUtf8(file));
    } catch (const std::exception& e) {
        // Half written, or not a picture: the next save is taken again.
        ShowPictureStatus(name + " из редактора не принят: " + e.what());
        return;
    }
    workdir::ReplaceOptions options;  // transparency from the file's alpha
    const workdir::EntryPicture current = EntryPictureNow(*entry);
    if (!AskToFitSize(current.width, current.height, picture.bitmap, options)) {
        ShowPictureStatus(name + " из редактора не принят: размер не совпадает с размером записи");
        return;
    }
    workdir::EntryReplacement replacement;
    {
        workdir::WorkDirectoryEdit edit(platform::PathFromUtf8(WorkDir));
        replacement = edit.Put(*entry, std::move(picture), options);
        edit.Commit();
    }
    if (replacement.unchanged) return;  // a save that changed nothing, or the copy just handed out
    UndoStep step;
    step.files.push_back({index, std::move(replacement.before)});
    RememberForUndo(std::move(step));
    NoteReplaced(index);
    if (CurrentIndex == index) ShowCurrentPicture();
    ShowPictureStatus("Запись " + std::to_string(index) + " обновлена из редактора");
    if (Gallery) Gallery->ShowStatus(PictureStatus->toolTip().toStdString());
}

void PicturePage::ChooseEditor() {
    if (!dialogs_.Execute(EditorProgramDialog)) return;
    EditorProgram = EditorProgramDialog.fileName;
}

void PicturePage::StopEditing() {
    editorWatch_.reset();
    editorCopies_.reset();  // the copies go with their folder
}

}  // namespace ui
