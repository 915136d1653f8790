#include <iostream>
#include <memory>

#include "build/firmware_build.h"
#include "commands.h"
#include "platform/directory_listing.h"
#include "workdir/required_files.h"

namespace cli {
namespace {

struct BuildOptions {
    std::string workDir;
    std::string output;
    bool noBackup = false;
};

// Prints what the build reports; a failed verification goes to stderr and
// gives status 1, the new file staying written.
int RunBuild(const BuildOptions& options) {
    const build::BuildReport report = build::BuildFirmware(platform::PathFromUtf8(options.workDir),
                                                           platform::PathFromUtf8(options.output), {!options.noBackup});
    if (report.outcome == build::BuildOutcome::kMissingFiles) {
        std::cerr << workdir::kMissingFilesMessage << '\n';
        return 1;
    }
    for (const std::string& line : build::BuildReportLines(report)) {
        (line.starts_with(build::kVerificationFailedPrefix) ? std::cerr : std::cout) << line << '\n';
    }
    return report.Verified() ? 0 : 1;
}

}  // namespace

void AddBuildCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<BuildOptions>();
    CLI::App* command = app.add_subcommand("build", "Assemble a new firmware file from a work directory");
    command->add_option("WORKDIR", options->workDir, "The work directory")->required();
    command
        ->add_option("NEWFILE", options->output,
                     "The firmware file to write; replaced only once the new one is complete")
        ->required();
    command->add_flag("--no-backup", options->noBackup, "Do not keep the file that NEWFILE replaces as NEWFILE.bak");
    command->callback([options, &action] { action = [options] { return RunBuild(*options); }; });
}

}  // namespace cli
