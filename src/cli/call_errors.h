#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

// The command the parser got furthest into: `app` itself, "unpack", or
// "patch create".
const CLI::App& DeepestCommand(const CLI::App& app);

// What is wrong with a call the parser refused, in the user's language:
// the argument that is missing, the one not expected, the value refused.
std::string CallErrorMessage(const CLI::App& app, const CLI::ParseError& error);

// The line that follows it: where the help of the command is.
std::string HelpHint(const CLI::App& command);

// "неизвестная команда «unpak»; команды: unpack, decode, ..."
std::string UnknownCommandMessage(const CLI::App& app, const std::string& word);

}  // namespace cli
