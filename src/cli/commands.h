#pragma once

#include <functional>
#include <memory>
#include <string>

#include <CLI/CLI.hpp>

#include "localized.h"

namespace cli {

// Each command adds its subcommand to the application; after a successful
// parse, the chosen command's action runs and gives the exit status.
using CommandAction = std::function<int()>;

// Adds the subcommand `name`; once it is parsed, the action runs
// run(*options) with the values its options were given.
template <typename Options>
CLI::App* AddCommand(CLI::App& parent, CommandAction& action, const char* name, const std::string& description,
                     int (*run)(const Options&), const std::shared_ptr<Options>& options) {
    CLI::App* command = parent.add_subcommand(name, description);
    command->callback([options, run, &action] { action = [options, run] { return run(*options); }; });
    return command;
}

void AddUnpackCommand(CLI::App& app, CommandAction& action);
void AddPictureCommands(CLI::App& app, CommandAction& action);
void AddBuildCommand(CLI::App& app, CommandAction& action);
void AddWorkDirectoryCommands(CLI::App& app, CommandAction& action);
void AddSharingCommands(CLI::App& app, CommandAction& action);
void AddWatchCommand(CLI::App& app, CommandAction& action);

}  // namespace cli
