#include <iostream>
#include <memory>

#include "commands.h"
#include "error_report.h"
#include "hex_option.h"
#include "platform/hex_number.h"
#include "quiet_output.h"
#include "terminal_progress.h"
#include "unpack/repackth.h"

namespace cli {
namespace {

struct UnpackOptions {
    std::string firmware;
    std::string workDir;
    std::string tableOffset;  // empty: search
    std::string loadAddress = "2000000";
    bool overwrite = false;  // replace item files that differ from this firmware's
};

constexpr const char* kWrongOffsetHint =
    "Возможно, смещение таблицы (--table-offset) указано неверно: без этого параметра таблица будет найдена "
    "поиском.";

int RunUnpack(const UnpackOptions& options) {
    TRepack job;
    job.FirmwareFileName = options.firmware;
    job.UnpackDir = options.workDir;
    const std::uint32_t givenOffset =
        options.tableOffset.empty() ? unpack::kSearchForTable : platform::ParseHexNumber(options.tableOffset);
    job.TableOffset = givenOffset;
    job.LoadAddress = platform::ParseHexNumber(options.loadAddress);
    if (options.overwrite) job.ConfirmReplacingEdits = [](const std::string&) { return true; };

    TerminalProgress progress(stderr);
    if (progress.enabled()) {
        job.OnProgress = [&progress](const std::string& text, std::uint8_t percent) { progress.Show(text, percent); };
    }
    job.Start();
    job.WaitFor();
    progress.Finish();

    if (job.Error()) {
        const int status = ReportError(job.Error());
        if (!job.FirmwareChange().empty()) {
            std::cerr << job.FirmwareChange() << '\n';
        } else if (job.GivenOffsetLikelyWrong()) {
            std::cerr << kWrongOffsetHint << '\n';
        }
        return status;
    }
    if (job.UnpackResult() == unpack::kCannotCreateDirectory) {
        std::cerr << unpack::UnpackResultMessage(job.UnpackResult()) << '\n'
                  << options.workDir << ": " << job.UnpackDirError().message() << '\n';
        return 1;
    }
    if (job.UnpackResult() == unpack::kWouldReplaceEdits) {
        std::cerr << job.ReplacedEditsSentence() << " Чтобы заменить, повторите с --overwrite.\n";
        return 1;
    }
    if (job.UnpackResult() != unpack::kSuccess) {
        std::cerr << unpack::UnpackResultMessage(job.UnpackResult()) << '\n';
        return 1;
    }
    Report() << "Таблица картинок: " << platform::FormatHexNumber(job.TableOffset) << ", записей: " << job.EntriesRead()
             << '\n';
    return 0;
}

}  // namespace

void AddUnpackCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<UnpackOptions>();
    CLI::App* command = app.add_subcommand("unpack", "Take a firmware file apart into a work directory");
    command->add_option("FIRMWARE", options->firmware, "The firmware file (the second .bin file)")->required();
    command->add_option("WORKDIR", options->workDir, "The work directory; its parent must exist")->required();
    command
        ->add_option("--table-offset", options->tableOffset,
                     "File offset of the picture table in hex (37CFC8, 0x37CFC8, $37CFC8 or 37CFC8h); searched for "
                     "when omitted or FFFFFFFF")
        ->transform(HexNumberValidator());
    command->add_option("--load-address", options->loadAddress, "Load address of the firmware file in hex")
        ->transform(HexNumberValidator())
        ->capture_default_str();
    command->add_flag("--overwrite", options->overwrite,
                      "Replace the pictures of an earlier unpack in WORKDIR even where they differ from this "
                      "firmware's (edits)");
    command->footer(
        "Examples:\n  c100pic-cli unpack firmware.bin work\n"
        "  c100pic-cli unpack firmware.bin work --table-offset 0x37CFC8 --load-address 2000000");
    command->callback([options, &action] { action = [options] { return RunUnpack(*options); }; });
}

}  // namespace cli
