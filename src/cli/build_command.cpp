/*
 * Adds the build command to the command line and runs it. Registration ties the options to a
 * shared structure that the parser fills; after parsing, RunBuild checks the target, has the
 * firmware assembled and turns the outcome into messages and an exit status. Refusals go to stderr
 * and give status 1.
 */
#include <iostream>
#include <memory>

#include "build/firmware_build.h"
#include "commands.h"
#include "platform/directory_listing.h"
#include "quiet_output.h"
#include "workdir/required_files.h"

namespace cli {
namespace {

// The defaults are the cautious ones: a replaced file is kept and another firmware is not
// overwritten unless a flag says so.
struct BuildOptions {
    std::string workDir;
    std::string output;
    bool noBackup = false;
    bool overwrite = false;  // replace another firmware
};

// Prints what the build reports, its warnings to stderr; a failed
// verification gives status 1, the new file staying written.
int RunBuild(const BuildOptions& options) {
    const std::filesystem::path target = platform::PathFromUtf8(options.output);
    // Asked first so that an unwritable target costs no build work.
    if (const std::string problem = build::TargetProblem(target); !problem.empty()) {
        std::cerr << problem << '\n';
        return 1;
    }
    // The command-line flag is negative and the build option positive, hence the inversion.
    const build::BuildReport report =
        build::BuildFirmware(platform::PathFromUtf8(options.workDir), target,
                             {.keepBackup = !options.noBackup, .replaceOtherFirmware = options.overwrite});
    // The two refusals below return before the report lines are printed, so the user sees just the
    // reason.
    if (report.outcome == build::BuildOutcome::kMissingFiles) {
        std::cerr << workdir::DescribeMissingFiles(platform::PathFromUtf8(options.workDir)) << '\n';
        return 1;
    }
    if (report.outcome == build::BuildOutcome::kOtherFirmware) {
        std::cerr << build::OtherFirmwareSentence(target) << " Чтобы заменить её, повторите с --overwrite.\n";
        return 1;
    }
    for (const build::ReportLine& line : build::BuildReportLines(report)) {
        (line.warning ? std::cerr : Report()) << line.text << '\n';
    }
    // Verified() alone decides the status here, so warnings printed above still allow 0.
    return report.Verified() ? 0 : 1;
}

}  // namespace

void AddBuildCommand(CLI::App& app, CommandAction& action) {
    // Shared ownership keeps the strings and flags alive after this function returns: the parser
    // writes into them later through the references bound below, and the command's callback hands
    // them to RunBuild.
    auto options = std::make_shared<BuildOptions>();
    CLI::App* command = AddCommand(app, action, "build",
                                   Localized("Собрать новый файл прошивки из рабочего каталога",
                                             "Assemble a new firmware file from a work directory"),
                                   RunBuild, options);
    command->add_option("WORKDIR", options->workDir, Localized("Рабочий каталог", "The work directory"))->required();
    command
        ->add_option("NEWFILE", options->output,
                     Localized("Файл прошивки для записи; заменяется, только когда новый готов целиком",
                               "The firmware file to write; replaced only once the new one is complete"))
        ->required();
    command->add_flag("--no-backup", options->noBackup,
                      Localized("Не сохранять файл, который заменяет NEWFILE, как NEWFILE.bak",
                                "Do not keep the file that NEWFILE replaces as NEWFILE.bak"));
    command->add_flag("--overwrite", options->overwrite,
                      Localized("Заменить NEWFILE, даже если это другая прошивка (её заголовок не как в Header.bin)",
                                "Replace NEWFILE even when it is another firmware (its header is not Header.bin's)"));
    command->footer(
        Localized("Примеры:\n  c100pic-cli build work new.bin\n  c100pic-cli build work firmware.bin   "
                  "(старый файл остаётся как firmware.bin.bak)",
                  "Examples:\n  c100pic-cli build work new.bin\n  c100pic-cli build work firmware.bin   "
                  "(keeps the old one as firmware.bin.bak)"));
}

}  // namespace cli
