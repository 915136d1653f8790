#pragma once

#include <functional>

#include <CLI/CLI.hpp>

namespace cli {

// Each command adds its subcommand to the application; after a successful
// parse, the chosen command's action runs and gives the exit status.
using CommandAction = std::function<int()>;

void AddUnpackCommand(CLI::App& app, CommandAction& action);
void AddPictureCommands(CLI::App& app, CommandAction& action);
void AddBuildCommand(CLI::App& app, CommandAction& action);
void AddWorkDirectoryCommands(CLI::App& app, CommandAction& action);
void AddSharingCommands(CLI::App& app, CommandAction& action);

}  // namespace cli
