#include <iostream>
#include <memory>

#include "build/firmware_assembly.h"
#include "commands.h"
#include "platform/directory_listing.h"

namespace cli {
namespace {

struct BuildOptions {
    std::string workDir;
    std::string output;
};

int RunBuild(const BuildOptions& options) {
    const build::BuildOutcome outcome =
        build::BuildFirmware(platform::PathFromUtf8(options.workDir), platform::PathFromUtf8(options.output));
    if (outcome == build::BuildOutcome::kMissingFiles) {
        std::cerr << build::kMissingFilesMessage << '\n';
        return 1;
    }
    std::cout << build::kBuildSucceededMessage << '\n';
    return 0;
}

}  // namespace

void AddBuildCommand(CLI::App& app, CommandAction& action) {
    auto options = std::make_shared<BuildOptions>();
    CLI::App* command = app.add_subcommand("build", "Assemble a new firmware file from a work directory");
    command->add_option("WORKDIR", options->workDir, "The work directory")->required();
    command->add_option("NEWFILE", options->output,
                        "The firmware file to write; replaced only once the new one is complete")
        ->required();
    command->callback([options, &action] { action = [options] { return RunBuild(*options); }; });
}

}  // namespace cli
