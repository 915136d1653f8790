/*
 * Turns the exceptions of the CLI11 parser into messages for the user. The Russian text is rebuilt
 * from the parser's state for missing and surplus words, and cut out of the exception's English
 * text for option conflicts, so those helpers depend on CLI11's exact wording. An empty string
 * from a helper means it found nothing to say, and the general message takes over. Parsing must
 * have been tried first, since the helpers look at which subcommands were chosen.
 */
#include "call_errors.h"

#include <vector>

#include "localized.h"

namespace cli {
namespace {

// "unpack", "patch create": the command's words after the program's name.
std::string CommandPath(const CLI::App& command) {
    // The root has no parent and ends the walk unnamed. Inserting at the front turns the upward
    // walk into typing order: create, then patch, gives "patch create".
    std::vector<std::string> names;
    for (const CLI::App* each = &command; each->get_parent() != nullptr; each = each->get_parent()) {
        names.insert(names.begin(), each->get_name());
    }
    std::string path;
    for (const std::string& name : names) path += (path.empty() ? "" : " ") + name;
    return path;
}

// The empty filter lists every defined subcommand, whereas the call without an argument gives
// those parsed.
std::string CommandNames(const CLI::App& command) {
    std::string names;
    for (const CLI::App* each : command.get_subcommands({})) {
        names += (names.empty() ? "" : ", ") + each->get_name();
    }
    return names;
}

// A required command or argument that the call left out; empty when none.
std::string MissingPart(const CLI::App& command) {
    // A missing subcommand is reported before any missing option; the loop below then names just
    // the first required option without a value.
    if (command.get_require_subcommand_min() > 0 && command.get_subcommands().empty()) {
        const std::string path = CommandPath(command);
        return (path.empty() ? "Не указана команда" : "Не указана команда " + path) +
               "; команды: " + CommandNames(command);
    }
    for (const CLI::Option* option : command.get_options()) {
        if (!option->get_required() || option->count() > 0) continue;
        return option->get_positional() ? "Не указан аргумент " + option->get_name()
                                        : "Не указан параметр " + option->get_name();
    }
    return {};
}

// What follows the command's words that it takes no place for: "c", "--foo".
std::string UnexpectedPart(const CLI::App& command) {
    std::vector<std::string> extras = command.remaining();
    if (extras.empty()) return {};
    std::string listed;
    for (const std::string& extra : extras) listed += (listed.empty() ? "" : " ") + extra;
    if (extras.size() == 1 && extras.front().starts_with("-")) return "Неизвестный параметр: " + listed;
    return (extras.size() == 1 ? "Лишний аргумент: " : "Лишние аргументы: ") + listed;
}

// "--name: 1 required TEXT missing" and "--x: At Most 1 required but
// received 2": an option without its value, or given twice.
std::string MismatchPart(const std::string& message) {
    // "--name: 1 required TEXT missing" is cut at the colon to "--name"; a text without ": " falls
    // back to the general message.
    const std::size_t colon = message.find(": ");
    if (colon == std::string::npos) return {};
    const std::string name = message.substr(0, colon);
    if (message.ends_with("missing")) return "У параметра " + name + " нет значения";
    return "Параметр " + name + " указан больше одного раза";
}

// "--scale excludes --fit": two options that cannot go together.
std::string ExcludedPart(const std::string& message) {
    const std::string separator = " excludes ";
    // For "--scale excludes --fit" the position is 7, and skipping the 10 characters of the
    // separator leaves "--fit".
    const std::size_t at = message.find(separator);
    if (at == std::string::npos) return {};
    return "Параметры " + message.substr(0, at) + " и " + message.substr(at + separator.size()) +
           " вместе не указываются";
}

std::string RussianMessage(const CLI::App& app, const CLI::ParseError& error) {
    const CLI::App& command = DeepestCommand(app);
    std::string message;
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) message = MissingPart(command);
    if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        message = UnexpectedPart(command);
        // Leftover words can be held by the root instead of the chosen command, so it is asked
        // second.
        if (message.empty()) message = UnexpectedPart(app);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) message = MismatchPart(error.what());
    if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) message = ExcludedPart(error.what());
    // The checks of values speak the user's language already.
    if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) message = error.what();
    return message.empty() ? "Неверный вызов: " + std::string(error.what()) : message;
}

}  // namespace

const CLI::App& DeepestCommand(const CLI::App& app) {
    const CLI::App* command = &app;
    // Without an argument get_subcommands returns the parsed ones, so the walk stops at a command
    // under which none was chosen.
    for (auto chosen = command->get_subcommands(); !chosen.empty(); chosen = command->get_subcommands()) {
        command = chosen.front();
    }
    return *command;
}

std::string CallErrorMessage(const CLI::App& app, const CLI::ParseError& error) {
    return Localized(RussianMessage(app, error), error.what());
}

std::string HelpHint(const CLI::App& command) {
    // Empty for the root, which gives "c100pic-cli --help" with single spaces.
    const std::string path = CommandPath(command);
    return Localized("Справка: ", "Usage: ") + "c100pic-cli " + (path.empty() ? "" : path + " ") + "--help";
}

std::string UnknownCommandMessage(const CLI::App& app, const std::string& word) {
    return Localized("неизвестная команда «" + word + "»; команды: ", "unknown command '" + word + "'; commands: ") +
           CommandNames(app);
}

}  // namespace cli
