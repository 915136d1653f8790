// diff, pack, apply and patch: sharing a mod.
#include <iostream>
#include <memory>

#include "commands.h"
#include "error_report.h"
#include "option_validators.h"
#include "patch/bps_patch.h"
#include "pictures/picture_files.h"
#include "platform/directory_listing.h"
#include "platform/output_path.h"
#include "platform/path_lock.h"
#include "quiet_output.h"
#include "sharing/firmware_patch.h"
#include "sharing/json_texts.h"
#include "sharing/picture_pack.h"
#include "sharing/work_directory_diff.h"
#include "sheets/diff_sheet.h"
#include "shell_quoting.h"
#include "text/utf8_text.h"

namespace cli {
namespace {

// The eight bytes that open a PNG file. RunDiff hands them to RefuseOtherKind, so that an existing
// --sheet target can be told from a file of another kind before it is replaced.
constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

using platform::PathFromUtf8;

// One set of fields serves diff, pack, apply and both patch commands. Each command binds its own
// instance and fills only the fields it has options for; the others keep their empty or false
// defaults, so a Run function must read only what its Add function binds.
struct SharingOptions {
    std::string original;  // diff: A; pack, patch create and patch apply: ORIGINAL
    std::string modified;  // diff: B; pack: MODIFIED; patch create: NEW
    std::string pack;      // apply: PACK
    std::string patch;     // patch apply: PATCH
    std::string workDir;   // apply: WORKDIR
    // pack, patch create and patch apply: OUT, the file to write.
    std::string out;
    // diff: the PNG to write; empty means that no sheet is drawn.
    std::string sheet;
    std::string name;
    std::string author;
    // apply: where the undo pack goes; empty when the option is not given.
    std::string undo;
    bool json = false;
    bool dryRun = false;
    bool byIndex = false;
    // What this permits depends on the command: for diff it concerns the --sheet file, for pack
    // and the patch commands it concerns OUT.
    bool overwrite = false;
};

// The word for one entry in the plain listing. The default branch takes each kind other than added
// and removed, so the function has a text for whatever kind it is given.
const char* ChangeWord(sharing::EntryChangeKind change) {
    switch (change) {
        case sharing::EntryChangeKind::kAdded: return "только во втором каталоге";
        case sharing::EntryChangeKind::kRemoved: return "только в первом каталоге";
        default: return "отличается";
    }
}

// diff(1)'s statuses: 0 the same, 1 different, 2 trouble.
int RunDiff(const SharingOptions& options) {
    // Declared outside the try block because the listing and the exit status below are made from
    // it once the comparison has succeeded.
    std::vector<sharing::EntryChange> changes;
    // Everything that can throw while comparing and drawing is inside this block, because status 1
    // already means "different": a failure has to come back as 2, whatever its type.
    try {
        const std::filesystem::path first = PathFromUtf8(options.original), second = PathFromUtf8(options.modified);
        if (options.sheet.empty()) {
            changes = sharing::DiffWorkDirectories(first, second);
        } else {
            // The sheet's target is checked and held before the work; the
            // pictures go into it as they are found.
            const std::filesystem::path sheetFile = PathFromUtf8(options.sheet);
            platform::RefuseOutputOverInput(sheetFile, {first, second});
            // The lock is a local of this branch, so it is held through the kind check, the
            // comparison and the write, and is released when the branch ends, by an exception too.
            // Checking the kind before locking would let another holder change the file in
            // between.
            const platform::PathLock writing(sheetFile, platform::PathLock::Mode::kExclusive);
            platform::RefuseOtherKind(sheetFile, kPngSignature, "картинка PNG", options.overwrite);
            sheets::DiffSheetBuilder builder;
            // The comparison calls the lambda with a pair of pictures, and the pair goes straight
            // into the builder; the entry index is not needed for the sheet. The builder is
            // captured by reference, so it has to outlive this call, and Finish may come only
            // after it.
            changes = sharing::DiffWorkDirectories(
                first, second,
                [&builder](std::size_t, const auto& before, const auto& after) { builder.Add(before, after); });
            const sheets::DiffSheet sheet = builder.Finish();
            pictures::WritePictureFile(sheetFile, sheet.bitmap);
            // The sheet may hold fewer pictures than were found. With 40 drawn of 100 the file is
            // still written and the warning names both numbers; the list of changes and the exit
            // status are unaffected.
            if (sheet.drawn < sheet.pictures) {
                Warnings() << options.sheet << ": показаны " << sheet.drawn << " картинок из " << sheet.pictures
                           << '\n';
            }
        }
    } catch (...) {
        ReportError(std::current_exception());
        return 2;
    }
    // Both forms go to std::cout and not to Report(), because the list is the command's data and
    // has to appear with -q as well.
    if (options.json) {
        std::cout << sharing::DiffJson(changes);
    } else {
        for (const auto& change : changes) std::cout << change.index << ": " << ChangeWord(change.change) << '\n';
    }
    // Two changed entries print two lines and give 1; an empty list prints no lines in the plain
    // form and gives 0.
    return changes.empty() ? 0 : 1;
}

// Status 2 stands for arguments that cannot be used and 1 for a pack that was not written.
// Exceptions from CreatePack are not caught here and pass to the caller.
int RunPack(const SharingOptions& options) {
    // Both texts are checked before CreatePack is called, so a wrong one stops the command before
    // any work on the pack. The pairs hold pointers, which spares copying the strings, and the
    // option's name lets the message say which of them is wrong.
    for (const auto& [option, value] : {std::pair{"--name", &options.name}, std::pair{"--author", &options.author}}) {
        if (!text::IsUtf8(*value)) {
            std::cerr << option << ": не текст UTF-8\n";
            return 2;
        }
    }
    const sharing::PackReport report =
        sharing::CreatePack(PathFromUtf8(options.original), PathFromUtf8(options.modified), PathFromUtf8(options.out),
                            {options.name, options.author, options.overwrite});
    // An outcome other than kWritten is an ordinary result and not an exception;
    // PackNotWrittenText turns it into a sentence that can name both inputs.
    if (report.outcome != sharing::PackOutcome::kWritten) {
        std::cerr << sharing::PackNotWrittenText(report, PathFromUtf8(options.original), PathFromUtf8(options.modified))
                  << '\n';
        return 1;
    }
    // Changed entries that are not pictures are left out of the pack, but they do not make the
    // command fail: each gets a warning, which -q hides, and the status stays 0.
    for (std::size_t index : report.notPictures) {
        Warnings() << "Запись " << index << " изменена, но это не картинка: в набор не вошла\n";
    }
    Report() << options.out << ": картинок в наборе: " << report.pictures << '\n';
    return 0;
}

// ApplyPack does the work and sorts the pack's pictures into lists; the rest of the function
// prints those lists and derives the exit status from them. Results and the summary go through
// Report(), so -q drops them, while pictures that found no place go to std::cerr and stay visible.
int RunApply(const SharingOptions& options) {
    sharing::ApplyOptions apply;
    apply.dryRun = options.dryRun;
    apply.byIndex = options.byIndex;
    apply.undoFile = PathFromUtf8(options.undo);
    const sharing::ApplyReport report =
        sharing::ApplyPack(PathFromUtf8(options.pack), PathFromUtf8(options.workDir), apply);
    // A dry run makes the same report as a real one, so the wording has to tell them apart: "will
    // go on" here against "was put on", and likewise in the summary below.
    const char* verb = options.dryRun ? "встанет на запись " : "поставлена на запись ";
    for (const auto& line : report.applied)
        Report() << "Картинка " << line.packIndex << ": " << verb << line.entry << '\n';
    for (const auto& line : report.alreadyThere)
        Report() << "Картинка " << line.packIndex << ": уже стоит на записи " << line.entry << '\n';
    for (const auto& line : report.warnings) Warnings() << "Предупреждение: " << line.reason << '\n';
    for (const auto& line : report.notFound)
        std::cerr << "Картинка " << line.packIndex << ": не найдена: " << line.reason << '\n';
    for (const auto& line : report.refused)
        std::cerr << "Картинка " << line.packIndex << ": не принята: " << line.reason << '\n';
    // The summary is built in pieces because the "already there" count appears only when it is not
    // zero. Five applied, none already there, one not found and none refused print "Поставлено: 5,
    // не найдено: 1, не принято: 0".
    Report() << (options.dryRun ? "Встанет: " : "Поставлено: ") << report.applied.size();
    if (!report.alreadyThere.empty()) Report() << ", уже стоит: " << report.alreadyThere.size();
    Report() << ", не найдено: " << report.notFound.size() << ", не принято: " << report.refused.size() << '\n';
    // The undo file is itself a pack, so undoing is another apply. The line is meant to be pasted
    // into a shell, hence the quoting of both paths; WORKDIR is repeated as typed, so a relative
    // one holds only from the same current directory.
    if (!report.undoFile.empty()) {
        Report() << "Отмена: c100pic-cli apply " << ShellQuoted(platform::PathToUtf8(report.undoFile)) << ' '
                 << ShellQuoted(options.workDir) << '\n';
    }
    // A picture that is already in place counts as success, so applying the same pack twice need
    // not fail. One picture not found or refused is enough for 1, even when others were applied.
    return report.notFound.empty() && report.refused.empty() ? 0 : 1;
}

// The inputs are the old file and the new one, in that order: swapped, they would give a patch for
// the opposite direction. Exceptions are left to the caller.
int RunPatchCreate(const SharingOptions& options) {
    const std::uint64_t size = sharing::CreatePatchFile(PathFromUtf8(options.original), PathFromUtf8(options.modified),
                                                        PathFromUtf8(options.out), options.overwrite);
    Report() << options.out << ": " << size << " байт\n";
    return 0;
}

// As the build: a folder or a missing folder is refused, another firmware
// is replaced only with --overwrite, the file replaced is kept as .bak.
int RunPatchApply(const SharingOptions& options) {
    const std::filesystem::path out = PathFromUtf8(options.out);
    // An empty text means that the target is acceptable. This comes first so that a target that
    // cannot be written is reported before the patch is read.
    if (const std::string problem = build::TargetProblem(out); !problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
    }
    sharing::PatchApplyReport report;
    try {
        report = sharing::ApplyPatchFile(PathFromUtf8(options.patch), PathFromUtf8(options.original), out,
                                         {.replaceOtherFirmware = options.overwrite});
    } catch (const patch::BpsSourceMismatch& e) {
        std::cerr << "Патч сделан для другого файла: " << e.what() << ". Новый файл не записан.\n";
        return 1;
    }
    // A target holding another firmware comes back as a flag in the report, not as an exception.
    // Repeating the command with --overwrite sets replaceOtherFirmware, which is why the message
    // suggests it.
    if (report.otherFirmware) {
        std::cerr << build::OtherFirmwareSentence(out, "заголовком нового файла")
                  << " Чтобы заменить её, повторите с --overwrite.\n";
        return 1;
    }
    // There is a line to print only when KeptOriginalLine returns one. A warning about the kept
    // file goes to std::cerr itself and not to Warnings(), so -q does not hide it; the ordinary
    // line follows -q like the rest of the report.
    if (const auto kept = build::KeptOriginalLine(report.kept)) {
        (kept->warning ? std::cerr : Report()) << kept->text << '\n';
    }
    Report() << options.out << ": готово\n";
    return 0;
}

// CLI11 keeps references to the bound fields and fills them during parsing, after this function
// has returned. The options therefore live on the heap behind a shared pointer, which AddCommand
// receives together with the function to run; the other Add functions follow the same pattern.
void AddDiffCommand(CLI::App& app, CommandAction& action) {
    auto diff = std::make_shared<SharingOptions>();
    CLI::App* diffCommand = AddCommand(app, action, "diff",
                                       Localized("Перечислить записи, которые различаются в двух рабочих каталогах",
                                                 "List the entries that differ between two work directories"),
                                       RunDiff, diff);
    diffCommand->add_option("A", diff->original, Localized("Первый рабочий каталог", "The first work directory"))
        ->required();
    diffCommand->add_option("B", diff->modified, Localized("Второй рабочий каталог", "The second work directory"))
        ->required();
    diffCommand->add_flag("--json", diff->json,
                          Localized("Вывести один массив JSON из {\"index\", \"change\"}",
                                    "Print one JSON array of {\"index\", \"change\"}"));
    // The extension is checked while the command line is parsed, so a sheet with another ending is
    // refused before RunDiff starts. RunDiff separately looks at what an existing file contains.
    diffCommand
        ->add_option("--sheet", diff->sheet,
                     Localized("Записать изменённые картинки, до и после, в этот PNG",
                               "Write the changed pictures before and after to this PNG"))
        ->check(ExtensionValidator({".png"}));
    diffCommand->add_flag(
        "--overwrite", diff->overwrite,
        Localized("Заменить файл --sheet, даже если это не PNG", "Replace a --sheet file that is not a PNG"));
    diffCommand->footer(Localized("Код завершения: 0 — различий нет, 1 — они есть, 2 — неверный вызов или каталог не "
                                  "читается.\nПример:",
                                  "Exit status: 0 when nothing differs, 1 when something does, 2 for a wrong call or a "
                                  "folder that cannot be read.\nExample:") +
                        "\n  c100pic-cli diff original work --sheet changes.png");
}

void AddPackCommand(CLI::App& app, CommandAction& action) {
    auto pack = std::make_shared<SharingOptions>();
    CLI::App* packCommand = AddCommand(app, action, "pack",
                                       Localized("Записать картинки, изменённые в рабочем каталоге, как набор картинок",
                                                 "Write the pictures changed in a work directory as a picture pack"),
                                       RunPack, pack);
    packCommand
        ->add_option("ORIGINAL", pack->original,
                     Localized("Исходный файл прошивки или его рабочий каталог",
                               "The original firmware file, or a work directory of it"))
        ->required();
    packCommand
        ->add_option(
            "MODIFIED", pack->modified,
            Localized("Рабочий каталог с изменёнными картинками", "The work directory with the changed pictures"))
        ->required();
    packCommand->add_option("OUT", pack->out, Localized("Набор (zip) для записи", "The pack (a zip) to write"))
        ->required();
    // Neither text is required; when omitted, the field stays empty and RunPack passes the empty
    // string on.
    packCommand->add_option("--name", pack->name, Localized("Название набора", "The pack's name"));
    packCommand->add_option("--author", pack->author, Localized("Автор набора", "The pack's author"));
    packCommand->add_flag("--overwrite", pack->overwrite,
                          Localized("Заменить OUT, даже если это не zip", "Replace OUT even when it is not a zip"));
    packCommand->footer(Localized("Пример:", "Example:") +
                        "\n  c100pic-cli pack firmware.bin work my-theme.zip --name \"Моя тема\"");
}

void AddApplyCommand(CLI::App& app, CommandAction& action) {
    auto apply = std::make_shared<SharingOptions>();
    CLI::App* applyCommand = AddCommand(app, action, "apply",
                                        Localized("Поставить картинки набора на записи, где стоят их исходные картинки",
                                                  "Put a pack's pictures on the entries that show their originals"),
                                        RunApply, apply);
    applyCommand->add_option("PACK", apply->pack, Localized("Набор (zip)", "The pack (a zip)"))->required();
    applyCommand->add_option("WORKDIR", apply->workDir, Localized("Рабочий каталог", "The work directory"))->required();
    applyCommand->add_flag(
        "--dry-run", apply->dryRun,
        Localized("Показать, что будет сделано, ничего не записывая", "Print what would be done and write nothing"));
    // This is a fallback and not another mode: the search for the original comes first, and the
    // index counts only for a picture that the search did not place.
    applyCommand->add_flag("--by-index", apply->byIndex,
                           Localized("Картинку, исходная которой не найдена, поставить на её номер в наборе, если "
                                     "размер совпадает",
                                     "A picture whose original is not found goes to the pack's index when the size "
                                     "matches"));
    applyCommand->add_option("--undo", apply->undo,
                             Localized("Куда записать набор для отмены (по умолчанию — рядом с WORKDIR)",
                                       "Where to write the undo pack (default: beside WORKDIR)"));
    applyCommand->footer(Localized("Код завершения: 0 — поставлены все картинки, 1 — некоторые не нашли записи или "
                                   "отклонены.\nПример:",
                                   "Exit status: 0 when every picture was applied, 1 when some found no entry or were "
                                   "refused.\nExample:") +
                         "\n  c100pic-cli apply my-theme.zip work --dry-run");
}

void AddPatchCommands(CLI::App& app, CommandAction& action) {
    // "patch" is only a parent for its two subcommands, so it is added directly and gets no
    // function to run and no options of its own.
    CLI::App* patchCommand =
        app.add_subcommand("patch", Localized("Создать или применить патч BPS между файлами прошивки",
                                              "Make or apply a BPS patch between firmware files"));
    // Exactly one subcommand must be given; a bare "patch" is then a parse error instead of a run
    // that does nothing.
    patchCommand->require_subcommand(1);
    auto create = std::make_shared<SharingOptions>();
    CLI::App* createCommand = AddCommand(
        *patchCommand, action, "create",
        Localized("Записать патч, который превращает ORIGINAL в NEW", "Write the patch that turns ORIGINAL into NEW"),
        RunPatchCreate, create);
    createCommand
        ->add_option("ORIGINAL", create->original, Localized("Исходный файл прошивки", "The original firmware file"))
        ->required();
    createCommand->add_option("NEW", create->modified, Localized("Новый файл прошивки", "The new firmware file"))
        ->required();
    createCommand->add_option("OUT", create->out, Localized("Патч для записи (.bps)", "The patch to write (.bps)"))
        ->required();
    createCommand->add_flag(
        "--overwrite", create->overwrite,
        Localized("Заменить OUT, даже если это не патч BPS", "Replace OUT even when it is not a BPS patch"));
    // A second instance, separate from that of create, because both commands bind fields such as
    // original, out and overwrite with their own meaning and rules.
    auto patchApply = std::make_shared<SharingOptions>();
    // This "apply" belongs to patchCommand, so its name does not clash with the top-level apply,
    // which puts a picture pack into a work directory.
    CLI::App* patchApplyCommand =
        AddCommand(*patchCommand, action, "apply",
                   Localized("Записать то, что PATCH делает из ORIGINAL", "Write what PATCH makes of ORIGINAL"),
                   RunPatchApply, patchApply);
    patchApplyCommand->add_option("PATCH", patchApply->patch, Localized("Патч (.bps)", "The patch (.bps)"))->required();
    patchApplyCommand
        ->add_option("ORIGINAL", patchApply->original,
                     Localized("Файл прошивки, для которого сделан патч", "The firmware file it was made for"))
        ->required();
    patchApplyCommand
        ->add_option("OUT", patchApply->out,
                     Localized("Новый файл прошивки для записи (может быть ORIGINAL)",
                               "The new firmware file to write (may be ORIGINAL)"))
        ->required();
    patchApplyCommand->add_flag("--overwrite", patchApply->overwrite,
                                Localized("Заменить OUT, даже если это другая прошивка (её заголовок не как у нового "
                                          "файла)",
                                          "Replace OUT even when it is another firmware (its header is not the new "
                                          "file's)"));
    patchCommand->footer(
        Localized("Файл, который заменяет patch apply, остаётся как OUT.bak, как при сборке.\nПримеры:",
                  "A file that patch apply replaces is kept as OUT.bak, as the build keeps it.\n"
                  "Examples:") +
        "\n  c100pic-cli patch create firmware.bin new.bin my-mod.bps\n"
        "  c100pic-cli patch apply my-mod.bps firmware.bin new.bin");
}

}  // namespace

// CLI11 lists subcommands in the order they were added, so the order of these calls is also their
// order in the help.
void AddSharingCommands(CLI::App& app, CommandAction& action) {
    AddDiffCommand(app, action);
    AddPackCommand(app, action);
    AddApplyCommand(app, action);
    AddPatchCommands(app, action);
}

}  // namespace cli
