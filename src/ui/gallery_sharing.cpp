// The gallery's sharing commands: compare with another work directory,
// save a picture pack, apply one.
#include "picture_page.h"
#include "platform/directory_listing.h"
#include "sharing/picture_pack.h"
#include "sharing/work_directory_diff.h"

namespace ui {

namespace {

// What an apply would do, a line a picture, as the question shows it.
std::string ApplyPlan(const sharing::ApplyReport& report) {
    std::string text;
    for (const auto& line : report.applied) {
        text += "Картинка " + std::to_string(line.packIndex) + " → запись " + std::to_string(line.entry) + "\n";
    }
    for (const auto& line : report.alreadyThere) {
        text +=
            "Картинка " + std::to_string(line.packIndex) + ": уже стоит на записи " + std::to_string(line.entry) + "\n";
    }
    for (const auto& line : report.warnings) text += "Предупреждение: " + line.reason + "\n";
    for (const auto& line : report.notFound) {
        text += "Картинка " + std::to_string(line.packIndex) + ": не найдена: " + line.reason + "\n";
    }
    for (const auto& line : report.refused) {
        text += "Картинка " + std::to_string(line.packIndex) + ": не принята: " + line.reason + "\n";
    }
    return text;
}

// "Применить набор «Тема» (theme.zip) к каталогу D:\fw\work?"
std::string ApplyQuestion(const sharing::ApplyReport& plan, const std::filesystem::path& pack,
                          const std::filesystem::path& workDir) {
    const std::string file = platform::PathToUtf8(pack.filename());
    const std::string named = plan.packName.empty() ? file : "«" + plan.packName + "» (" + file + ")";
    return "Применить набор " + named + " к каталогу " + platform::PathToUtf8(workDir) + "?";
}

// "Поставлено: 3, не найдено: 0. Отмена: Ctrl+Z или <undo pack>".
std::string ApplyOutcome(const sharing::ApplyReport& report) {
    std::string text = "Поставлено: " + std::to_string(report.applied.size());
    if (!report.alreadyThere.empty()) text += ", уже стоит: " + std::to_string(report.alreadyThere.size());
    text += ", не найдено: " + std::to_string(report.notFound.size());
    if (!report.refused.empty()) text += ", не принято: " + std::to_string(report.refused.size());
    text += ".";
    if (!report.undoFile.empty()) text += " Отмена: Ctrl+Z или " + platform::PathToUtf8(report.undoFile);
    return text;
}

}  // namespace

void PicturePage::CompareWithFolder() {
    if (WorkDir.empty() || !Gallery || Gallery->model() == nullptr) return;
    const auto other = dialogs_.BrowseForFolder("Выберите каталог, с которым сравнить");
    if (!other) return;
    const auto changes = sharing::DiffWorkDirectories(platform::PathFromUtf8(WorkDir), platform::PathFromUtf8(*other));
    std::vector<int> indices;
    for (const auto& change : changes) {
        if (change.index < static_cast<std::size_t>(PictureCount)) indices.push_back(static_cast<int>(change.index));
    }
    Gallery->model()->MarkDifferent(indices, *other);
    dialogs_.ShowMessage("Отличаются записей: " + std::to_string(changes.size()) + ".", "Сравнение",
                         MessageIcon::kInformation, MessageButtons::kOk);
}

void PicturePage::SavePicturePack() {
    if (WorkDir.empty()) return;
    if (!dialogs_.Execute(OriginalFirmwareDialog) || !dialogs_.Execute(PackSaveDialog)) return;
    const std::filesystem::path original = platform::PathFromUtf8(OriginalFirmwareDialog.fileName);
    sharing::PackOptions options;
    options.overwrite = true;  // the save dialog asked before replacing a file
    const sharing::PackReport report = sharing::CreatePack(original, platform::PathFromUtf8(WorkDir),
                                                           platform::PathFromUtf8(PackSaveDialog.fileName), options);
    if (report.outcome != sharing::PackOutcome::kWritten) {
        dialogs_.ShowMessage(sharing::PackNotWrittenText(report, original, platform::PathFromUtf8(WorkDir)),
                             "Набор картинок", MessageIcon::kWarning, MessageButtons::kOk);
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
    options.dryRun = true;
    const sharing::ApplyReport plan = sharing::ApplyPack(pack, workDir, options);
    if (plan.applied.empty()) {
        const std::string why = plan.alreadyThere.empty() ? "Ни одна картинка набора не нашла своего места."
                                                          : "Набор уже применён: менять нечего.";
        dialogs_.ShowMessage(ApplyPlan(plan) + why, "Набор картинок", MessageIcon::kWarning, MessageButtons::kOk);
        return;
    }
    const auto answer = dialogs_.ShowMessage(
        ApplyPlan(plan) + "\n" + ApplyQuestion(plan, pack, platform::PathFromUtf8(OpenedFolderText)), "Набор картинок",
        MessageIcon::kWarning, MessageButtons::kYesNo);
    if (answer != MessageAnswer::kYes) return;
    options.dryRun = false;
    const sharing::ApplyReport report = sharing::ApplyPack(pack, workDir, options);
    UndoStep step;
    for (const auto& file : report.replaced) {
        step.files.push_back({static_cast<int>(file.entry), file.before});
        NoteReplaced(static_cast<int>(file.entry));
    }
    step.undoPack = report.undoFile;
    if (!step.files.empty()) RememberForUndo(std::move(step));
    ShowCurrentPicture();
    ShowPictureStatus(ApplyOutcome(report));
    if (Gallery) Gallery->ShowStatus(ApplyOutcome(report));
}

}  // namespace ui
