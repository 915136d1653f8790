#include <exception>
#include <iostream>
#include <string>

#include <CLI/CLI.hpp>

#include "call_errors.h"
#include "commands.h"
#include "console_encoding.h"
#include "error_report.h"
#include "help_formatter.h"
#include "localized.h"
#include "platform/interruption.h"
#include "platform/memory_reuse.h"
#include "platform/time_zone.h"
#include "quiet_output.h"

namespace {

// `help` and `help COMMAND`, for those who type it as a word: the same text
// as --help.
void AddHelpCommand(CLI::App& app, cli::CommandAction& action) {
    auto topic = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "help", cli::Localized("Показать эту справку или справку команды", "Print this help, or a command's help"));
    command->add_option("COMMAND", *topic,
                        cli::Localized("Команда, справку которой показать", "The command to describe"));
    command->callback([&app, topic, &action] {
        action = [&app, topic] {
            // The application's own text, not that of the help command chosen.
            if (topic->empty()) {
                std::cout << app.get_formatter()->make_help(&app, app.get_name(), CLI::AppFormatMode::Normal);
                return 0;
            }
            try {
                std::cout << app.get_subcommand(*topic)->help(app.get_name());
                return 0;
            } catch (const CLI::OptionNotFound&) {
                std::cerr << cli::UnknownCommandMessage(app, *topic) << '\n' << cli::HelpHint(app) << '\n';
                return 2;
            }
        };
    });
}

// The first word that is not an option, when it names no command: what a
// mistyped command looks like ("unpak"); else empty.
std::string UnknownCommand(CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        std::string word = argv[i];
        if (word.starts_with("-")) continue;
        for (const CLI::App* command : app.get_subcommands({})) {
            if (command->check_name(word)) return {};
        }
        return word;
    }
    return {};
}

int Run(int argc, char** argv) {
    CLI::App app{cli::Localized("c100pic-cli: распаковка, замена картинок и сборка прошивки Samsung C100",
                                "c100pic-cli: unpack, change and build the picture part of Samsung C100 firmware")};
    app.name("c100pic-cli");
    // Options are "-x" and "--name" everywhere: on Windows "/name" stays a
    // path (Wine passes Unix paths so), never an option. Set before the
    // commands are added, which take it over.
    app.allow_windows_style_options(false);
    app.set_version_flag(
        "--version", "c100pic-cli " C100PIC_VERSION,
        cli::Localized("Показать версию программы и выйти", "Display program version information and exit"));
    bool quiet = false;
    app.add_flag("-q,--quiet", quiet,
                 cli::Localized("Выводить только ошибки: без хода работы, строк по файлам и итога",
                                "Print only errors: no progress, no per-file lines, no summary"));
    app.fallthrough();  // -q also after the command's name
    app.require_subcommand(1);
    app.footer(cli::Localized("Параметры и примеры команды: c100pic-cli КОМАНДА --help",
                              "Run 'c100pic-cli COMMAND --help' for a command's options and examples."));
    cli::CommandAction action;
    cli::AddUnpackCommand(app, action);
    cli::AddPictureCommands(app, action);
    cli::AddBuildCommand(app, action);
    cli::AddWorkDirectoryCommands(app, action);
    cli::AddSharingCommands(app, action);
    cli::AddWatchCommand(app, action);
    AddHelpCommand(app, action);
    cli::UseLocalizedHelp(app);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        if (const std::string word = UnknownCommand(app, argc, argv); !word.empty()) {
            std::cerr << cli::UnknownCommandMessage(app, word) << '\n' << cli::HelpHint(app) << '\n';
            return 2;
        }
        std::cerr << cli::CallErrorMessage(app, e) << '\n' << cli::HelpHint(cli::DeepestCommand(app)) << '\n';
        return 2;
    }
    cli::SetQuiet(quiet);
    // Ctrl+C and kill end a run at its next file operation, removing the
    // files it was writing; what it replaced so far stays.
    platform::InstallInterruptHandlers();
    try {
        return action ? action() : 2;
    } catch (...) {
        std::string commandLine;
        for (int i = 1; i < argc; ++i) commandLine += (i > 1 ? " " : "") + std::string(argv[i]);
        return cli::ReportError(std::current_exception(), commandLine);
    }
}

}  // namespace

int main(int argc, char** argv) {
    platform::KeepFreedMemoryForReuse();
    platform::ReadTimeZoneOnce();
    cli::UseUtf8Console();
    try {
        cli::Utf8Arguments arguments(argc, argv);
        return Run(arguments.count(), arguments.values());
    } catch (...) {
        return 1;  // printing the error failed too
    }
}
