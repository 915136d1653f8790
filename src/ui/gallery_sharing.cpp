// The gallery's sharing commands: compare with another work directory,
// save a picture pack, apply one.
#include "picture_page.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "sharing/picture_identity.h"
#include "sharing/picture_pack.h"
#include "sharing/work_directory_diff.h"
#include "workdir/work_directory_files.h"

namespace ui {

namespace {

// The pack dialogs show thumbnails of this many pictures; the rest by
// their captions alone (a pack may carry every entry of a firmware).
constexpr std::size_t kMostThumbnails = 256;

using SharedPicture = std::shared_ptr<const codec::DecodedPicture>;

// Entry `entry`'s picture as the folder holds it now; null when it has none.
SharedPicture EntryPicture(const std::filesystem::path& workDir, std::size_t entry) {
    // A failed read and an undecodable file both end as null, so one bad entry costs its thumbnail
    // and not the whole dialog. The catch covers anything derived from std::exception; other
    // exception types pass through.
    try {
        const auto file = workdir::WorkDirectoryFile(workDir, workdir::PictureFileName(entry));
        auto decoded = sharing::DecodeC10File(platform::ReadWholeFileUpTo(file, codec::kLongestC10File));
        return decoded ? std::make_shared<const codec::DecodedPicture>(std::move(*decoded)) : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::string FolderName(const std::filesystem::path& workDir) {
    // A path that ends in a separator has an empty filename(), so its parent is taken first:
    // "D:\fw\work\" becomes "D:\fw\work" and gives "work". A bare root such as "D:\" has no name
    // either way and gives an empty string.
    const std::filesystem::path folder = workDir.has_filename() ? workDir : workDir.parent_path();
    return platform::PathToUtf8(folder.filename());
}

// "Картинок в наборе: 3 (из каталога work)." over the entries' thumbnails.
PackDetailsDialog PackDetails(const sharing::PackReport& plan, const std::filesystem::path& workDir) {
    // The plan comes from a dry run, so this text and these thumbnails describe a pack not written
    // yet. The pictures are read from `workDir` here, while the dialog is being filled.
    PackDetailsDialog dialog;
    dialog.heading =
        "Картинок в наборе: " + std::to_string(plan.entries.size()) + " (из каталога " + FolderName(workDir) + ").";
    if (plan.entries.size() > kMostThumbnails) {
        dialog.heading += " Показаны первые " + std::to_string(kMostThumbnails) + ", остальные по номерам.";
    }
    for (const std::size_t entry : plan.entries) {
        // Taken before the push_back, so size() is the number of pictures already listed: the
        // 256th still gets a thumbnail, the 257th does not. Past the limit EntryPicture isn't
        // called, which keeps a pack of thousands from reading and decoding every file; the
        // captions go on for all entries.
        const bool shown = dialog.pictures.size() < kMostThumbnails;
        dialog.pictures.push_back(
            {"Запись " + std::to_string(entry), shown ? EntryPicture(workDir, entry) : nullptr, {}});
    }
    return dialog;
}

// What an apply will not put in, a line a picture.
std::string ApplyNotes(const sharing::ApplyReport& report) {
    // Warnings first, then pictures not found, then those refused. Each line ends in a newline, so
    // a caller can append a sentence directly; with nothing to report the text is empty.
    std::string text;
    for (const auto& line : report.warnings) text += "Предупреждение: " + line.reason + "\n";
    for (const auto& line : report.notFound) {
        text += "Картинка " + std::to_string(line.packIndex) + ": не найдена: " + line.reason + "\n";
    }
    for (const auto& line : report.refused) {
        text += "Картинка " + std::to_string(line.packIndex) + ": не принята: " + line.reason + "\n";
    }
    return text;
}

// What an apply would do, a line a picture, as a box says it.
std::string ApplyPlan(const sharing::ApplyReport& report) {
    std::string text;
    for (const auto& line : report.alreadyThere) {
        text +=
            "Картинка " + std::to_string(line.packIndex) + ": уже стоит на записи " + std::to_string(line.entry) + "\n";
    }
    return text + ApplyNotes(report);
}

// "Поставлено: 3, не найдено: 0. Отмена: Ctrl+Z или <undo pack>".
std::string ApplyOutcome(const sharing::ApplyReport& report) {
    // The placed and not-found counts are shown even at zero, the other two only when there is
    // something to count: 3 applied, 2 already there and none missing give "Поставлено: 3, уже
    // стоит: 2, не найдено: 0."
    std::string text = "Поставлено: " + std::to_string(report.applied.size());
    if (!report.alreadyThere.empty()) text += ", уже стоит: " + std::to_string(report.alreadyThere.size());
    text += ", не найдено: " + std::to_string(report.notFound.size());
    if (!report.refused.empty()) text += ", не принято: " + std::to_string(report.refused.size());
    text += ".";
    if (!report.undoFile.empty()) text += " Отмена: Ctrl+Z или " + platform::PathToUtf8(report.undoFile);
    return text;
}

// Each picture the pack puts in, then each already there, with the entry's
// picture beside the pack's: "Набор «Тема» (theme.zip), автор: Вася.
// Каталог: work." above, "Применить набор к каталогу D:\fw\work?" below.
ApplyPackDialog ApplyDetails(const sharing::ApplyReport& plan, const std::filesystem::path& pack,
                             const std::filesystem::path& workDir, const std::string& shownFolder) {
    // Must run before the real apply: the "before" pictures are read from the folder, and
    // afterwards they would show the pack's own pictures.
    ApplyPackDialog dialog;
    dialog.title = "Применить набор к каталогу " + FolderName(workDir);
    const std::string file = platform::PathToUtf8(pack.filename());
    // The pack's own name comes first with the file name in brackets; a pack without a name is
    // called by its file name alone.
    dialog.heading = "Набор " + (plan.packName.empty() ? file : "«" + plan.packName + "» (" + file + ")");
    if (!plan.packAuthor.empty()) dialog.heading += ", автор: " + plan.packAuthor;
    dialog.heading += ". Каталог: " + FolderName(workDir) + ".";
    dialog.question = "Применить набор к каталогу " + shownFolder + "?";
    // The thumbnail limit spans both loops below, since it counts what the dialog already holds:
    // with 250 applied and 10 already there, only the first 6 of the latter get a picture.
    // `replaced` is false for pictures already in place, where a second picture would only repeat
    // the first.
    const auto add = [&](const sharing::ApplyReport::Line& line, const std::string& caption, bool replaced) {
        const bool shown = dialog.pictures.size() < kMostThumbnails;
        dialog.pictures.push_back(
            {caption, shown ? line.picture : nullptr, shown && replaced ? EntryPicture(workDir, line.entry) : nullptr});
    };
    for (const auto& line : plan.applied) {
        add(line, "Картинка " + std::to_string(line.packIndex) + " → запись " + std::to_string(line.entry), true);
    }
    for (const auto& line : plan.alreadyThere) {
        add(line,
            "Картинка " + std::to_string(line.packIndex) + " → запись " + std::to_string(line.entry) + ": уже стоит",
            false);
    }
    // Pictures already in place are left out of the notes because they are listed above with their
    // own captions.
    dialog.notes = ApplyNotes(plan);
    return dialog;
}

}  // namespace

void PicturePage::CompareWithFolder() {
    if (WorkDir.empty() || !Gallery || Gallery->model() == nullptr) return;
    const auto other = dialogs_.BrowseForFolder("Выберите каталог, с которым сравнить");
    // An empty result means the choice was cancelled, and the marks of the previous comparison
    // stay as they are.
    if (!other) return;
    const auto changes = sharing::DiffWorkDirectories(platform::PathFromUtf8(WorkDir), platform::PathFromUtf8(*other));
    std::vector<int> indices;
    // Only indices below PictureCount have a row in the grid to mark. The message further down
    // counts every difference, including any beyond that range.
    for (const auto& change : changes) {
        if (change.index < static_cast<std::size_t>(PictureCount)) indices.push_back(static_cast<int>(change.index));
    }
    Gallery->model()->MarkDifferent(indices, *other);
    dialogs_.ShowMessage("Отличаются записей: " + std::to_string(changes.size()) + ".", "Сравнение",
                         MessageIcon::kInformation, MessageButtons::kOk);
}

void PicturePage::SavePicturePack() {
    // The short circuit keeps the file dialog from opening when no work directory is open.
    if (WorkDir.empty() || !dialogs_.Execute(OriginalFirmwareDialog)) return;
    const std::filesystem::path original = platform::PathFromUtf8(OriginalFirmwareDialog.fileName);
    const std::filesystem::path workDir = platform::PathFromUtf8(WorkDir);
    sharing::PackOptions options;
    // A first pass without a target file, hence the empty path, finds out what the pack would
    // hold. The user sees that before choosing a name, and a failure is reported before any more
    // questions.
    options.dryRun = true;
    const sharing::PackReport plan = sharing::CreatePack(original, workDir, {}, options);
    if (plan.outcome != sharing::PackOutcome::kWritten) {
        dialogs_.ShowMessage(sharing::PackNotWrittenText(plan, original, workDir), "Набор картинок",
                             MessageIcon::kWarning, MessageButtons::kOk);
        return;
    }
    PackDetailsDialog details = PackDetails(plan, workDir);
    details.name = PackName;
    details.author = PackAuthor;
    if (!dialogs_.Execute(details)) return;
    // Remembered once the details are accepted, so they fill the dialog next time even if the save
    // dialog is then cancelled.
    PackName = details.name;
    PackAuthor = details.author;
    if (!dialogs_.Execute(PackSaveDialog)) return;
    // Assigning a whole new value also drops the dryRun set above; left in place, it would make
    // the second call another rehearsal.
    options = {.name = details.name, .author = details.author, .overwrite = true};  // the save dialog asked
    const sharing::PackReport report =
        sharing::CreatePack(original, workDir, platform::PathFromUtf8(PackSaveDialog.fileName), options);
    // Checked again although the dry run succeeded: the dialogs may have been open for a while,
    // and this call goes through the files anew.
    if (report.outcome != sharing::PackOutcome::kWritten) {
        dialogs_.ShowMessage(sharing::PackNotWrittenText(report, original, workDir), "Набор картинок",
                             MessageIcon::kWarning, MessageButtons::kOk);
        return;
    }
    dialogs_.ShowMessage(
        "Набор сохранён: " + PackSaveDialog.fileName + ", картинок: " + std::to_string(report.pictures) + ".",
        "Набор картинок", MessageIcon::kInformation, MessageButtons::kOk);
}

void PicturePage::ApplyPicturePack() {
    if (WorkDir.empty() || !dialogs_.Execute(PackOpenDialog)) return;
    const std::filesystem::path pack = platform::PathFromUtf8(PackOpenDialog.fileName);
    const std::filesystem::path workDir = platform::PathFromUtf8(WorkDir);
    sharing::ApplyOptions options;
    // The dry run fills the same kind of report as the real apply, so the question can show each
    // replacement before a file is touched.
    options.dryRun = true;
    const sharing::ApplyReport plan = sharing::ApplyPack(pack, workDir, options);
    // Nothing to put in, so no question is asked. If at least one picture is already in place the
    // pack counts as applied, even when others were not found; ApplyPlan's lines name both.
    if (plan.applied.empty()) {
        const std::string why = plan.alreadyThere.empty() ? "Ни одна картинка набора не нашла своего места."
                                                          : "Набор уже применён: менять нечего.";
        dialogs_.ShowMessage(ApplyPlan(plan) + why, "Набор картинок", MessageIcon::kWarning, MessageButtons::kOk);
        return;
    }
    ApplyPackDialog question = ApplyDetails(plan, pack, workDir, OpenedFolderText);
    if (!dialogs_.Execute(question)) return;
    options.dryRun = false;
    const sharing::ApplyReport report = sharing::ApplyPack(pack, workDir, options);
    // Built from the second report, not from the plan, so undo holds what was really replaced,
    // with each entry's previous content in `before`.
    UndoStep step;
    for (const auto& file : report.replaced) {
        step.files.push_back({static_cast<int>(file.entry), file.before});
        NoteReplaced(static_cast<int>(file.entry));
    }
    step.undoPack = report.undoFile;
    // An apply that replaced nothing leaves no step, so Ctrl+Z isn't spent on an empty one.
    if (!step.files.empty()) RememberForUndo(std::move(step));
    // After the files have changed, so the page shows the current entry's new picture.
    ShowCurrentPicture();
    ShowPictureStatus(ApplyOutcome(report));
    // The command also works without the gallery open, so only this last line depends on it.
    if (Gallery) Gallery->ShowStatus(ApplyOutcome(report));
}

}  // namespace ui
