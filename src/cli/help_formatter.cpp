#include "help_formatter.h"

#include <memory>
#include <sstream>
#include <string>

#include "platform/user_language.h"

namespace cli {
namespace {

constexpr const char* kTextType = "TEXT";
constexpr const char* kOptionsGroup = "Параметры";
constexpr const char* kCommandsGroup = "Команды";
constexpr const char* kHelpFlagDescription = "Показать эту справку и выйти";

// The value shown after an option: "TEXT:HEX" shows "HEX", plain text
// nothing (the option's name says what it is).
std::string ShownValueType(const std::string& typeName) {
    if (typeName == kTextType) return {};
    const std::string prefix = std::string(kTextType) + ":";
    return typeName.starts_with(prefix) ? typeName.substr(prefix.size()) : typeName;
}

class RussianHelpFormatter : public CLI::Formatter {
public:
    RussianHelpFormatter() {
        label("Usage", "Вызов");
        label("OPTIONS", "ПАРАМЕТРЫ");
        label("SUBCOMMAND", "КОМАНДА");
        label("SUBCOMMANDS", "КОМАНДЫ");
        label("Positionals", "Аргументы");
    }

    // The parser's own layout with the value's type shown by its check.
    // Whether an argument is required the usage line shows (optional ones
    // are in brackets): the column holds names and types, in Latin letters,
    // which the parser aligns by bytes.
    std::string make_option_opts(const CLI::Option* option) const override {
        std::ostringstream out;
        if (!option->get_option_text().empty()) return " " + option->get_option_text();
        if (option->get_type_size() == 0) return {};
        if (const std::string type = ShownValueType(option->get_type_name()); !type.empty()) out << " " << type;
        if (!option->get_default_str().empty()) out << (out.tellp() > 0 ? "=" : " =") << option->get_default_str();
        return out.str();
    }
};

// The settings for `command` and, in turn, its commands: each command took
// over its parent's when it was added.
void Localize(CLI::App& command, const std::shared_ptr<CLI::Formatter>& formatter) {
    command.formatter(formatter);
    if (command.get_parent() != nullptr) command.group(kCommandsGroup);
    for (CLI::Option* option : command.get_options({})) option->group(kOptionsGroup);
    if (CLI::Option* help = command.get_help_ptr()) help->description(kHelpFlagDescription);
    for (CLI::App* each : command.get_subcommands({})) Localize(*each, formatter);
}

}  // namespace

void UseLocalizedHelp(CLI::App& app) {
    if (platform::EnvironmentLanguage() == platform::UserLanguage::kEnglish) return;
    Localize(app, std::make_shared<RussianHelpFormatter>());
}

}  // namespace cli
