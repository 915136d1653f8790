// Page 2, changing pictures: loading a replacement, replacing the shown
// picture, saving it out, and the transparency switch and colours.
#include <algorithm>
#include <stdexcept>

#include "codec/decoder.h"
#include "file_names.h"
#include "picture_io/load_picture.h"
#include "picture_page.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "platform/replacing_file.h"
#include "workdir/entry_replacement.h"
#include "workdir/picture_table_file.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_files.h"

namespace ui {

namespace {

bool IsReplacementExtension(const std::string& extension) {
    const auto& known = picture_io::kReplacementExtensions;
    return std::find(known.begin(), known.end(), extension) != known.end();
}

// The extension of the save dialog's filter `filter` (1 JPEG, 2 BMP, 3 C10, 4 PNG).
std::string FilterExtension(int filter) {
    switch (filter) {
        case 2: return ".bmp";
        case 3: return ".c10";
        case 4: return ".png";
        default: return ".jpg";
    }
}

}  // namespace

std::filesystem::path PicturePage::CurrentPicturePath() const {
    return workdir::WorkDirectoryFile(platform::PathFromUtf8(WorkDir), workdir::PictureFileName(CurrentIndex));
}

void PicturePage::fsSpeedButton1Click(QObject*) {
    if (dialogs_.Execute(OpenPictureDialog1)) LoadReplacementFile(OpenPictureDialog1.fileName);
}

void PicturePage::LoadReplacementFile(const std::string& name) {
    if (!IsReplacementExtension(LowerExtension(name))) {
        throw std::runtime_error("Файл «" + name +
                                 "» не открыть как картинку: ожидается .bmp, .jpg, .jpeg, .c10 или .png");
    }
    // Loaded whole before Image2 changes: a failed load changes nothing.
    codec::DecodedPicture picture =
        picture_io::LoadPictureWithTransparency(platform::PathFromUtf8(name), ShownDisplayColor());
    const std::uint32_t width = picture.bitmap.width(), height = picture.bitmap.height();
    Image2->SetBitmap(std::move(picture.bitmap));
    ReplacementTransparency = std::move(picture.transparent);
    ReplacementLoaded = true;
    UpdateControls();
    UpdatePreview();
    // The size of what was loaded, which the box may show only in part.
    const bool cut =
        width > static_cast<std::uint32_t>(Image2->width()) || height > static_cast<std::uint32_t>(Image2->height());
    ShowPictureStatus(
        "Загружено: " + name + ", " + std::to_string(width) + "×" + std::to_string(height) +
        (cut ? " (обрезано до " + std::to_string(Image2->width()) + "×" + std::to_string(Image2->height()) + " в окне)"
             : ""));
}

// Exactly one file: a typed name with a picture extension (any letter
// case) is written in that format under that name, whatever the filter;
// any other name gets the chosen filter's extension in place of its own.
void PicturePage::fsSpeedButton2Click(QObject*) {
    if (WorkDir.empty() || !dialogs_.Execute(SavePictureDialog1)) return;
    std::string& name = SavePictureDialog1.fileName;
    if (!IsReplacementExtension(LowerExtension(name))) {
        name = ChangeExtension(name, FilterExtension(SavePictureDialog1.filterIndex));
    }
    const std::filesystem::path path = platform::PathFromUtf8(name);
    const std::string extension = LowerExtension(name);
    if (extension == ".c10") {
        platform::ReplaceWholeFile(path, {platform::ReadWholeFileUpTo(CurrentPicturePath(), codec::kLongestC10File)});
    } else if (extension == ".png") {
        pictures::WritePictureFile(path, Image1->bitmap(), ShownTransparency());
    } else {
        pictures::WritePictureFile(path, Image1->bitmap());
    }
    ShowPictureStatus("Картинка сохранена: " + name);
}

std::vector<bool> PicturePage::ShownTransparency() const {
    if (ShownDisplayColor()) return {};
    return codec::DecodePictureWithTransparency(
               platform::ReadWholeFileUpTo(CurrentPicturePath(), codec::kLongestC10File))
        .transparent;
}

workdir::EntryPicture PicturePage::EntryPictureNow(std::uint64_t index) const {
    const workdir::HeldWorkDirectory held =
        workdir::HoldWorkDirectory(platform::PathFromUtf8(WorkDir), platform::PathLock::Mode::kShared);
    return workdir::ReadEntryPicture(held.listing, held.table, index);
}

bool PicturePage::AskToFitSize(std::uint32_t width, std::uint32_t height, const pictures::Bitmap& picture,
                               workdir::ReplaceOptions& options) {
    if (picture.width() == width && picture.height() == height) return true;
    // The question, then the two sizes it is about and what "Да" and "Масштабировать" do.
    const std::string entrySize = std::to_string(width) + " x " + std::to_string(height);
    const std::string pictureSize = std::to_string(picture.width()) + " x " + std::to_string(picture.height());
    const std::string question =
        "Размеры картинок не совпадают. Выровнять размеры картинок?\n\nКартинка: " + entrySize +
        ", замена: " + pictureSize + ".\nЗамена " + pictureSize +
        " будет обрезана или дополнена белым справа и снизу до размера записи " + entrySize +
        ".\n«Масштабировать» уменьшит или увеличит её до размера записи.";
    const auto answer =
        dialogs_.ShowMessage(question, "Предупреждение", MessageIcon::kWarning, MessageButtons::kYesNoScale);
    options.fit = answer == MessageAnswer::kYes;
    options.scale = answer == MessageAnswer::kScale;
    return options.fit || options.scale;
}

void PicturePage::fsBitBtn3Click(QObject*) {
    if (WorkDir.empty()) return;
    const std::filesystem::path directory = platform::PathFromUtf8(WorkDir);
    workdir::ReplaceOptions options{ChosenTransparentColor(), false};
    {
        // The picture is made at the size its Img<N>.c10 gives; say so when
        // the picture table gives another, and ask before fitting.
        const workdir::EntryPicture current = EntryPictureNow(static_cast<std::uint64_t>(CurrentIndex));
        if (!current.warning.empty()) {
            dialogs_.ShowMessage(current.warning, "Предупреждение", MessageIcon::kWarning, MessageButtons::kOk);
        }
        if (!AskToFitSize(current.width, current.height, Image2->bitmap(), options)) return;
    }
    // Made and written as `replace` does: the new file is moved over the
    // old one only when it is complete, so a failed write keeps it.
    workdir::EntryReplacement replacement;
    {
        workdir::WorkDirectoryEdit edit(directory);
        replacement = edit.Put(CurrentIndex, {Image2->bitmap(), ReplacementTransparency, true}, options);
        edit.Commit();
    }
    if (!replacement.unchanged) RememberForUndo(std::move(replacement.before));
    if (options.fit || options.scale) {
        Image2->SetBitmap(replacement.picture.bitmap);
        ReplacementTransparency = replacement.picture.transparent;
    }
    EncodedPicture = replacement.encoded;
    if (!replacement.unchanged) NoteReplaced(CurrentIndex);
    ShowCurrentPicture();
}

std::optional<pictures::Color> PicturePage::ChosenTransparentColor() const {
    if (!fsCheckBox1->isChecked() || TransparentColor == pictures::kNoColor) return std::nullopt;
    return TransparentColor;
}

void PicturePage::fsCheckBox1Click(QObject*) {
    const bool transparency = fsCheckBox1->isChecked();
    ShowCurrentPicture();
    fsLabel9->setVisible(transparency);
    Image3->setVisible(transparency);
    Image4->setVisible(transparency);
    Image2->setCursor(transparency ? Qt::CrossCursor : Qt::ArrowCursor);
}

void PicturePage::Image2MouseDown(QObject*, Qt::MouseButton, int x, int y) {
    if (!fsCheckBox1->isChecked()) return;
    TransparentColor = Image2->bitmap().Pixel(x, y);
    Image3->FillSwatch(TransparentColor == pictures::kNoColor ? pictures::kBlack : TransparentColor);
    UpdatePreview();
}

void PicturePage::Image3Click(QObject*) {
    ColorDialog1.color = TransparentColor == pictures::kNoColor ? pictures::kBlack : TransparentColor;
    if (!dialogs_.Execute(ColorDialog1)) return;
    TransparentColor = ColorDialog1.color;
    Image3->FillSwatch(TransparentColor);
    UpdatePreview();
}

void PicturePage::Image4Click(QObject*) {
    ColorDialog1.color = DisplayColor;
    if (!dialogs_.Execute(ColorDialog1)) return;
    DisplayColor = ColorDialog1.color;
    Image4->FillSwatch(DisplayColor);
    if (!WorkDir.empty()) ShowCurrentPicture();
}

}  // namespace ui
