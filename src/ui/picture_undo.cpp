// Page 2's undo: the replacements and applied packs of this run, newest
// last, each put back through the work directory's one door.
#include <algorithm>

#include "picture_page.h"
#include "platform/file.h"
#include "workdir/work_directory_edit.h"

namespace ui {

bool PicturePage::UndoStep::Touches(int index) const {
    return std::any_of(files.begin(), files.end(), [index](const UndoFile& file) { return file.index == index; });
}

void PicturePage::RememberForUndo(std::vector<std::uint8_t> before) {
    UndoStep step;
    step.files.push_back({CurrentIndex, std::move(before)});
    RememberForUndo(std::move(step));
}

void PicturePage::RememberForUndo(UndoStep step) {
    if (UndoStack.size() == kMostUndoSteps) UndoStack.pop_front();
    UndoStack.push_back(std::move(step));
}

void PicturePage::UndoReplacement() {
    if (WorkDir.empty() || UndoStack.empty()) return;
    const UndoStep step = std::move(UndoStack.back());
    UndoStack.pop_back();
    {
        workdir::WorkDirectoryEdit edit(platform::PathFromUtf8(WorkDir));
        for (const UndoFile& file : step.files) edit.Replace(file.index, file.bytes);
        edit.Commit();
    }
    for (const UndoFile& file : step.files) NoteUndone(file.index);
    if (!step.undoPack.empty()) {
        // The applied pack is undone: its undo pack has done its work.
        std::error_code error;
        std::filesystem::remove(step.undoPack, error);
        const std::string pack = platform::PathToUtf8(step.undoPack);
        ShowPictureStatus(error ? "Набор отменён; файл отмены не удалён: " + pack : "Набор отменён.");
        if (Gallery) Gallery->ShowStatus(PictureStatus->toolTip().toStdString());
    }
    const int shown = step.files.front().index;
    if (ScrollBar1->value() == shown) {
        ShowCurrentPicture();
    } else {
        ScrollBar1->setValue(shown);
    }
}

}  // namespace ui
