// info, list, replace, export and import: batch work on a work directory.
#include <iostream>
#include <memory>

#include "commands.h"
#include "container/firmware_info.h"
#include "json_output.h"
#include "option_validators.h"
#include "picture_io/load_picture.h"
#include "platform/directory_listing.h"
#include "platform/file.h"
#include "platform/path_lock.h"
#include "quiet_output.h"
#include "terminal_progress.h"
#include "text/number_text.h"
#include "workdir/batch_export.h"
#include "workdir/batch_import.h"
#include "workdir/batch_report_lines.h"
#include "workdir/entry_list.h"
#include "workdir/entry_replacement.h"
#include "workdir/picture_table_file.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_edit.h"
#include "workdir/work_directory_facts.h"
#include "workdir/work_directory_files.h"

namespace cli {
namespace {

using platform::PathFromUtf8;
using workdir::EntryReplacement;
using workdir::ExportOptions;
using workdir::ExportReport;
using workdir::ImportReport;
using workdir::ReplaceOptions;
using workdir::ReplaceRefused;

// Holds the raw values of one command's line. All five commands share the type, but each registers
// its own instance and reads just the fields its options fill. Colours and the index stay text
// until the Run functions convert them, and an empty string means the option was not given.
struct Options {
    std::string workDir;
    std::string picture;  // replace: the new picture
    std::string outDir;   // export
    std::string inDir;    // import
    std::string index;
    std::string transparent;
    std::string displayColor;
    // Stands when --format is absent, so export can pass it on without testing for an empty
    // string.
    std::string format = "png";
    bool fit = false;
    bool scale = false;
    bool json = false;
};

// Used by the two commands that only read, info and list. The other three hand the path itself to
// workdir.
platform::DirectoryListing OpenWorkDir(const std::string& workDir) {
    return workdir::OpenWorkDirectory(PathFromUtf8(workDir));
}

// Behind a refusal for a picture's size alone: the option that fits it.
constexpr const char* kFitHint = " (--fit обрежет или дополнит белым, --scale масштабирует)";

// Shared by replace and import, so the same options mean the same in both. The test for an empty
// string keeps `replace.transparent` as it was when no colour was given. Text that does reach
// ParseRgb has already passed RgbColorValidator during parsing.
ReplaceOptions ReplaceOptionsOf(const Options& options) {
    ReplaceOptions replace;
    if (!options.transparent.empty()) replace.transparent = ParseRgb(options.transparent);
    replace.fit = options.fit;
    replace.scale = options.scale;
    return replace;
}

// Done lines and counts on stdout (quiet leaves them out), warnings on
// stderr unless quiet, refusals on stderr always.
void PrintReportLines(const std::vector<workdir::ReportLine>& lines) {
    using Kind = workdir::ReportLine::Kind;
    // Lines keep the order of the report within each stream. The hint goes only on refusals marked
    // sizeDiffers, because --fit and --scale cannot help with the others.
    for (const workdir::ReportLine& line : lines) {
        if (line.kind == Kind::kRefused) {
            std::cerr << line.text << (line.sizeDiffers ? kFitHint : "") << '\n';
        } else {
            (line.kind == Kind::kWarning ? Warnings() : Report()) << line.text << '\n';
        }
    }
}

int RunInfo(const Options& options) {
    const platform::DirectoryListing listing = OpenWorkDir(options.workDir);
    // The lock takes its path from the listing, so the listing has to come first. As a local it is
    // held until the function returns, which puts all three reads below under one lock.
    const platform::PathLock reading(listing.directory(), platform::PathLock::Mode::kShared);
    const container::FirmwareInfo info = workdir::ReadFirmwareInfo(listing);
    const std::uint64_t pictures = workdir::CountPictureTableEntries(listing);
    const std::uint32_t firmwareSize = workdir::ReadFirmwareSize(listing);
    // The output form is chosen only after every read has succeeded, so a read that throws leaves
    // stdout empty in both forms.
    if (options.json) {
        std::cout << InfoJson(info, pictures, firmwareSize);
        return 0;
    }
    // Goes straight to std::cout and not through Report(), since these lines are the answer asked
    // for and must appear under quiet too.
    std::cout << workdir::TableOffsetLine(info.TableOffset) << '\n'
              << workdir::LoadAddressLine(info.LoadAddress) << '\n'
              << workdir::PictureCountLine(pictures) << '\n'
              << workdir::FirmwareSizeLine(firmwareSize) << '\n';
    return 0;
}

// An entry without an item counts as 0 bytes. The check comes before file_size because the
// standard leaves the size of anything but a regular file to the implementation. A path that no
// longer exists also fails the check and ends in ThrowNotAFile.
std::uintmax_t FileLength(const std::optional<workdir::ItemFile>& file) {
    if (!file) return 0;
    if (!std::filesystem::is_regular_file(file->path)) platform::ThrowNotAFile(file->path);
    return std::filesystem::file_size(file->path);
}

// Gathers one ListedLine per table entry and then prints them all as JSON or as tab-separated
// text. An exception from any file therefore comes before the first line of output, and a reader
// never gets half a list.
int RunList(const Options& options) {
    const platform::DirectoryListing listing = OpenWorkDir(options.workDir);
    const platform::PathLock reading(listing.directory(), platform::PathLock::Mode::kShared);
    // Every file looked at before anything is printed, each entry kept in a
    // few bytes.
    const std::vector<container::TImgEntry> table = workdir::ReadPictureTable(listing);
    std::vector<ListedLine> lines;
    lines.reserve(table.size());
    for (std::size_t index = 0; index < table.size(); ++index) {
        // The position in the picture table is the entry's number, and it is also the key that
        // finds the item's file. An entry with no file still gets a line, so line positions and
        // entry numbers stay equal.
        const std::optional<workdir::ItemFile> file = workdir::FindItemFile(listing, index);
        // Width and height come from the table, not from the file. Only the kind and the length
        // depend on the file found.
        lines.push_back({table[index].Width, table[index].Height, KindLabel(file), FileLength(file)});
    }
    if (options.json) {
        std::cout << ListJson(lines);
        return 0;
    }
    std::cout << "index\twidth\theight\tkind\tbytes\n";
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const ListedLine& line = lines[index];
        std::cout << index << '\t' << line.width << '\t' << line.height << '\t' << line.kind << '\t' << line.bytes
                  << '\n';
    }
    return 0;
}

// Replaces one entry as a single edit: open, put, commit, then report. Returns 1 for a refused
// picture; other exceptions pass through to the caller.
int RunReplace(const Options& options) {
    // EntryIndexValidator has already seen this text during parsing. The conversion stands outside
    // the try block, which handles refusals of the picture only.
    const std::uint64_t index = std::stoull(options.index);
    try {
        workdir::WorkDirectoryEdit edit(PathFromUtf8(options.workDir));
        // A refusal thrown while loading or putting the picture jumps to the handlers below and so
        // skips Commit.
        const EntryReplacement replacement =
            edit.Put(index, workdir::LoadReplacement(PathFromUtf8(options.picture)), ReplaceOptionsOf(options));
        edit.Commit();
        // Messages wait until Commit has returned, so a commit that throws is never reported as a
        // finished replacement.
        if (!replacement.warning.empty()) Warnings() << "Предупреждение: " << replacement.warning << '\n';
        // An unchanged entry still passes through Commit and counts as success; only the wording
        // differs.
        if (replacement.unchanged) {
            Report() << workdir::PictureFileName(index) << ": без изменений\n";
        } else {
            Report() << workdir::PictureFileName(index) << ": " << replacement.encoded.size() << " байт\n";
        }
        return 0;
    } catch (const workdir::PictureSizeDiffers& e) {
        // A size mismatch has its own handler because it alone earns the hint about --fit and
        // --scale. Both handlers write to std::cerr directly, so quiet does not hide a refusal.
        std::cerr << options.picture << ": " << e.what() << kFitHint << '\n';
        return 1;
    } catch (const ReplaceRefused& e) {
        std::cerr << options.picture << ": " << e.what() << '\n';
        return 1;
    }
}

int RunExport(const Options& options) {
    ExportOptions exportOptions;
    exportOptions.format = options.format;
    // Without the option displayColor stays as ExportOptions sets it, and ParseRgb never sees an
    // empty string.
    if (!options.displayColor.empty()) exportOptions.displayColor = ParseRgb(options.displayColor);
    // Progress goes to stderr, which keeps it out of redirected stdout. The callback below holds
    // this object by reference, so it must outlive the ExportPictures call.
    TerminalProgress progress(stderr);
    const ExportReport report = workdir::ExportPictures(
        PathFromUtf8(options.workDir), PathFromUtf8(options.outDir), exportOptions,
        [&](std::size_t done, std::size_t total) {
            // Multiplying before dividing keeps the whole-number percentage useful: 3 of 7 gives
            // 300 / 7 = 42, while 3 / 7 * 100 would give 0. The callback needs a total above 0,
            // and done no greater than total keeps the result within 100.
            progress.Show("Выгрузка картинок...", static_cast<std::uint8_t>(done * 100 / total));
        });
    // Ends the progress display before the report lines, which may go to the same terminal.
    progress.Finish();
    PrintReportLines(workdir::ExportReportLines(report));
    // One skipped picture is enough for exit code 1, even when the others were written.
    return report.skipped.empty() ? 0 : 1;
}

// Follows the same course as RunExport, with one set of replace options applied to the whole
// folder.
int RunImport(const Options& options) {
    TerminalProgress progress(stderr);
    const ImportReport report = workdir::ImportPictures(
        PathFromUtf8(options.workDir), PathFromUtf8(options.inDir), ReplaceOptionsOf(options),
        [&](std::size_t done, std::size_t total) {
            progress.Show("Загрузка картинок...", static_cast<std::uint8_t>(done * 100 / total));
        });
    progress.Finish();
    PrintReportLines(workdir::ImportReportLines(report));
    // Only refusals decide the exit code; warnings alone still give 0.
    return report.refused.empty() ? 0 : 1;
}

// Registers WORKDIR before the caller adds its own positionals. CLI11 fills positionals in the
// order they were added, so the work directory comes first in every command here. Options are
// bound by reference to the fields of `options`, which must therefore stay alive until the command
// has run.
CLI::App* Command(CLI::App& app, CommandAction& action, const char* name, const std::string& description,
                  int (*run)(const Options&), const std::shared_ptr<Options>& options) {
    CLI::App* command = AddCommand(app, action, name, description, run, options);
    command->add_option("WORKDIR", options->workDir, Localized("Рабочий каталог", "The work directory"))->required();
    return command;
}

void AddTransparencyOptions(CLI::App* command, Options& options) {
    command->add_option("--transparent", options.transparent, TransparentColorHelp())->check(RgbColorValidator());
    // The pointer is kept so that --scale can exclude this flag. Giving both is then a parse
    // error, and the Run functions never have to choose between them.
    CLI::Option* fit =
        command->add_flag("--fit", options.fit,
                          Localized("Обрезать или дополнить белым до размера записи, а не отказываться",
                                    "Crop or extend with white to the entry's size instead of refusing"));
    command
        ->add_flag("--scale", options.scale,
                   Localized("Масштабировать до размера записи, а не отказываться (уменьшение — усреднением, "
                             "увеличение — билинейно)",
                             "Resample to the entry's size instead of refusing (area averaging to shrink, bilinear to "
                             "grow)"))
        ->excludes(fit);
}

}  // namespace

// Registers the five commands, each with its own Options, so a value parsed for one cannot show up
// in another. The order in which positionals are added below is the order the user types them.
void AddWorkDirectoryCommands(CLI::App& app, CommandAction& action) {
    const std::string examples = Localized("Примеры:", "Examples:");
    auto info = std::make_shared<Options>();
    Command(app, action, "info",
            Localized("Четыре сведения о рабочем каталоге, как их перечисляет страница картинок",
                      "The four facts of a work directory, as the picture page lists them"),
            RunInfo, info)
        ->footer(examples + "\n  c100pic-cli info work\n  c100pic-cli info --json work");
    auto list = std::make_shared<Options>();
    Command(app, action, "list",
            Localized("По строке на запись: номер, ширина, высота, вид (c10, bin, none), длина файла",
                      "One line per entry: index, width, height, kind (c10, bin, none), file length"),
            RunList, list)
        ->footer(examples + "\n  c100pic-cli list work\n  c100pic-cli list --json work > entries.json");
    // Both commands must already be registered, because get_subcommand looks them up by name and
    // throws when there is none. Each flag is bound to that command's own Options.
    for (const auto& [command, options] : {std::pair{"info", info}, std::pair{"list", list}}) {
        app.get_subcommand(command)->add_flag("--json", options->json,
                                              Localized("Вывести JSON вместо текста", "Print JSON instead of text"));
    }

    auto replace = std::make_shared<Options>();
    CLI::App* replaceCommand =
        Command(app, action, "replace",
                Localized("Заменить картинку C10 записи N", "Replace the C10 picture of entry N"), RunReplace, replace);
    // Added before PICTURE, which makes the order WORKDIR N PICTURE. The check rejects a bad index
    // during parsing, ahead of the std::stoull in RunReplace.
    replaceCommand->add_option("N", replace->index, Localized("Номер записи", "The entry's index"))
        ->required()
        ->check(EntryIndexValidator());
    replaceCommand
        ->add_option("PICTURE", replace->picture,
                     Localized("Файл BMP, JPEG, PNG или C10", "A BMP, JPEG, PNG or C10 file"))
        ->required()
        ->check(ExtensionValidator(picture_io::kReplacementExtensions));
    AddTransparencyOptions(replaceCommand, *replace);
    replaceCommand->footer(examples +
                           "\n  c100pic-cli replace work 63 star.png\n"
                           "  c100pic-cli replace work 12 logo.bmp --transparent '#FF00FF'\n"
                           "  c100pic-cli replace work 40 photo.jpg --fit");

    auto exportOptions = std::make_shared<Options>();
    CLI::App* exportCommand =
        Command(app, action, "export",
                Localized("Выгрузить все картинки C10 и обзорный лист всех записей (contact-sheet.png или "
                          "contact-sheet-1.png, ..., когда записей много)",
                          "Write every C10 picture, and a contact sheet of every entry (contact-sheet.png, or "
                          "contact-sheet-1.png, ... when it is long)"),
                RunExport, exportOptions);
    exportCommand
        ->add_option(
            "OUTDIR", exportOptions->outDir,
            Localized("Куда выгрузить картинки; создаётся, если его нет", "Where the pictures go; created if missing"))
        ->required();
    // Uses transform where the other options use check: a transform may rewrite the stored text,
    // while a check can only accept or refuse it.
    exportCommand
        ->add_option("--format", exportOptions->format,
                     Localized("png (по умолчанию), bmp, jpg или c10", "png (default), bmp, jpg or c10"))
        ->transform(ExportFormatValidator({"png", "bmp", "jpg", "c10"}));
    // The same validator as for --transparent, since RunExport gives this text to the same
    // ParseRgb.
    exportCommand->add_option("--display-color", exportOptions->displayColor, DisplayColorHelp())
        ->check(RgbColorValidator());
    exportCommand->footer(examples +
                          "\n  c100pic-cli export work pictures\n  c100pic-cli export work pictures --format bmp "
                          "--display-color '#FF00FF'");

    auto import = std::make_shared<Options>();
    CLI::App* importCommand = Command(app, action, "import",
                                      Localized("Заменить запись N из каждого файла Img<N>.{png,bmp,jpg,jpeg,c10}",
                                                "Replace entry N from each Img<N>.{png,bmp,jpg,jpeg,c10}"),
                                      RunImport, import);
    importCommand->add_option("INDIR", import->inDir, Localized("Каталог с картинками", "The folder with the pictures"))
        ->required();
    AddTransparencyOptions(importCommand, *import);
    importCommand->footer(examples +
                          "\n  c100pic-cli import work pictures\n  c100pic-cli import -q work pictures "
                          "--transparent '#FF00FF'");
}

}  // namespace cli
