#pragma once

#include <CLI/CLI.hpp>

namespace cli {

// Puts the help of `app` and of all its commands, once they are added, in
// the user's language: the layout words ("Вызов", "Параметры", "Команды",
// ...), the groups and the help flag's description.
// In Russian an option's value is shown by its check alone ("HEX", ".png"),
// without the parser's English "TEXT".
void UseLocalizedHelp(CLI::App& app);

}  // namespace cli
