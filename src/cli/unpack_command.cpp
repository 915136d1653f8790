/*
 * Registers the unpack command and runs it: the typed options become an UnpackRequest,
 * UnpackFirmware does the work, and its report is turned into messages and an exit status. Two
 * hooks link the job back to the command line, one answering whether edits may be replaced and one
 * drawing progress on standard error. The progress line has to be ended before any result is
 * printed.
 */
#include <iostream>
#include <memory>

#include "commands.h"
#include "error_report.h"
#include "option_validators.h"
#include "quiet_output.h"
#include "terminal_progress.h"
#include "text/number_text.h"
#include "unpack/unpack_job.h"

namespace cli {
namespace {

struct UnpackOptions {
    std::string firmware;
    std::string workDir;
    std::string tableOffset;  // empty: search
    // Hexadecimal digits without a marker, parsed as such by RunUnpack: 2000000 here is 0x2000000,
    // not two million.
    std::string loadAddress = "2000000";
    bool overwrite = false;  // replace item files that differ from this firmware's
};

// Shown when an unpack with a given offset fails in a way that points at the offset and the report
// carries no note of its own.
constexpr const char* kWrongOffsetHint =
    "Возможно, смещение таблицы (--table-offset) указано неверно: без этого параметра таблица будет найдена "
    "поиском.";

int RunUnpack(const UnpackOptions& options) {
    unpack::UnpackRequest request;
    request.firmwareFile = options.firmware;
    request.folder = options.workDir;
    request.tableOffset =
        options.tableOffset.empty() ? unpack::kSearchForTable : text::ParseHexNumber(options.tableOffset);
    request.loadAddress = text::ParseHexNumber(options.loadAddress);
    unpack::UnpackHooks hooks;
    // Nobody is asked during the run: the question's text is ignored and the answer is whatever
    // --overwrite says. Without the flag, a refusal comes back as kWouldReplaceEdits and is
    // explained below.
    hooks.confirmReplacingEdits = [&options](const std::string&) { return options.overwrite; };
    TerminalProgress progress(stderr);
    // The hook stays empty when nothing would be shown, as with -q or when standard error is not a
    // terminal. It refers to the local progress object, which outlives the call that uses it.
    if (progress.enabled()) {
        hooks.progress = [&progress](const std::string& text, std::uint8_t percent) { progress.Show(text, percent); };
    }
    const unpack::UnpackReport report = unpack::UnpackFirmware(request, hooks);
    // Without this, the messages below would continue on the progress bar's line. If
    // UnpackFirmware throws, the destructor ends the line instead.
    progress.Finish();

    // The stored error is looked at first, and a note from the report takes precedence over the
    // general hint about the offset.
    if (report.error) {
        const std::string note = report.note.empty() && report.givenOffsetLikelyWrong ? kWrongOffsetHint : report.note;
        return ReportError(report.error, "", note);
    }
    // Handled apart from the other failures because the user can resolve it by repeating the
    // command with a flag.
    if (report.checkResult == unpack::kWouldReplaceEdits) {
        std::cerr << report.message << " Чтобы заменить, повторите с --overwrite.\n";
        return 1;
    }
    if (report.checkResult != unpack::kSuccess) {
        std::cerr << report.message << '\n';
        if (!report.note.empty()) std::cerr << report.note << '\n';
        return 1;
    }
    Report() << "Таблица картинок: " << text::FormatHexNumber(report.tableOffset) << ", записей: " << report.entriesRead
             << '\n';
    return 0;
}

}  // namespace

void AddUnpackCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<UnpackOptions>();
    CLI::App* command = AddCommand(
        app, action, "unpack",
        Localized("Разобрать файл прошивки в рабочий каталог", "Take a firmware file apart into a work directory"),
        RunUnpack, options);
    command
        ->add_option("FIRMWARE", options->firmware,
                     Localized("Файл прошивки (второй bin-файл)", "The firmware file (the second .bin file)"))
        ->required();
    command
        ->add_option("WORKDIR", options->workDir,
                     Localized("Рабочий каталог; каталог, в котором он лежит, должен существовать",
                               "The work directory; its parent must exist"))
        ->required();
    // With transform, unlike check, the validator can replace the typed text. RunUnpack parses the
    // stored text directly, without calling HexDigitsOf, so a marker such as 0x has to be dealt
    // with at this stage.
    command
        ->add_option("--table-offset", options->tableOffset,
                     Localized("Адрес таблицы картинок в файле, шестнадцатеричный (37CFC8, 0x37CFC8, $37CFC8 или "
                               "37CFC8h); без него или при FFFFFFFF таблица ищется",
                               "File offset of the picture table in hex (37CFC8, 0x37CFC8, $37CFC8 or 37CFC8h); "
                               "searched for when omitted or FFFFFFFF"))
        ->transform(HexNumberValidator());
    command
        ->add_option(
            "--load-address", options->loadAddress,
            Localized("Адрес загрузки файла прошивки, шестнадцатеричный", "Load address of the firmware file in hex"))
        ->transform(HexNumberValidator())
        ->capture_default_str();
    command->add_flag("--overwrite", options->overwrite,
                      Localized("Заменить картинки прежней распаковки в WORKDIR, даже там, где они отличаются от "
                                "картинок этой прошивки (правки)",
                                "Replace the pictures of an earlier unpack in WORKDIR even where they differ from "
                                "this firmware's (edits)"));
    command->footer(Localized("Примеры:", "Examples:") +
                    "\n  c100pic-cli unpack firmware.bin work\n"
                    "  c100pic-cli unpack firmware.bin work --table-offset 0x37CFC8 --load-address 2000000");
}

}  // namespace cli
