#include <exception>
#include <iostream>

#include <CLI/CLI.hpp>

#include "commands.h"
#include "error_report.h"
#include "platform/interruption.h"

namespace {

int Run(int argc, char** argv) {
    CLI::App app{"c100pic-cli: unpack, change and build the picture part of Samsung C100 firmware"};
    app.name("c100pic-cli");
    app.require_subcommand(1);
    cli::CommandAction action;
    cli::AddUnpackCommand(app, action);
    cli::AddPictureCommands(app, action);
    cli::AddBuildCommand(app, action);
    cli::AddWorkDirectoryCommands(app, action);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        if (e.get_exit_code() == 0) return app.exit(e);
        std::cerr << e.what() << '\n';
        const auto chosen = app.get_subcommands();
        const std::string command = chosen.empty() ? "" : " " + chosen.front()->get_name();
        std::cerr << "Usage: c100pic-cli" << command << " --help\n";
        return 2;
    }
    // Ctrl+C and kill end a run at its next file operation, removing the
    // files it was writing; what it replaced so far stays.
    platform::InstallInterruptHandlers();
    try {
        return action ? action() : 2;
    } catch (...) {
        return cli::ReportError(std::current_exception());
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (...) {
        return 1;  // printing the error failed too
    }
}
