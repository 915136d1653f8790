/*
 * Holds the bash completion script and the help texts against each other, and checks that the
 * built programs answer --help. Completions() runs the script in a real bash and collects what it
 * offers, while HelpOptions() picks the long options out of a command's help. The comparison goes
 * one way: an option in the help must be offered, but the script may offer more.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "cli_runner.h"
#include "temp_dir.h"

using namespace testing_support;

namespace {

// What the bash completion offers after the words typed so far.
std::set<std::string> Completions(const std::string& words) {
    // Fills in by hand the variables bash sets on a Tab press. The last word is the one being
    // completed, so a caller that wants a fresh word must end with an empty "": for `c100pic-cli
    // patch ""` there are three words and COMP_CWORD is 2. The script stands in single quotes, so
    // the words must not contain any. With nothing to offer, printf still prints one empty line,
    // and the set then holds one empty string.
    const CommandResult run =
        RunShell("bash -c 'source " C100PIC_PACKAGING_DIR "/c100pic-cli.bash; COMP_WORDS=(" + words +
                 "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _c100pic_cli; " + "printf \"%s\\n\" \"${COMPREPLY[@]}\"'");
    std::set<std::string> offered;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) offered.insert(line);
    return offered;
}

// The long options a command's --help lists.
std::set<std::string> HelpOptions(const std::string& command) {
    const std::string help = RunCli(command + " --help").output;
    std::set<std::string> options;
    // "--" and a lower-case letter, then letters and dashes.
    const auto isOptionChar = [](char c) { return (c >= 'a' && c <= 'z') || c == '-'; };
    for (std::size_t at = help.find("--"); at != std::string::npos; at = help.find("--", at + 2)) {
        // Skips a "--" that begins no option name, such as a dash in running text or one at the
        // very end; the length is tested first so that the index stays in range.
        if (at + 2 >= help.size() || help[at + 2] < 'a' || help[at + 2] > 'z') continue;
        // Stops at the first character that cannot belong to a name: "--table-offset N" gives
        // "--table-offset".
        std::size_t end = at + 2;
        while (end < help.size() && isOptionChar(help[end])) ++end;
        options.insert(help.substr(at, end - at));
    }
    return options;
}

}  // namespace

TEST(CliCompletion, OffersEveryCommandAndEveryOptionTheHelpLists) {
    const std::set<std::string> commands = Completions("c100pic-cli \"\"");
    for (const char* command : {"unpack", "decode", "encode", "build", "info", "list", "replace", "export", "import",
                                "diff", "pack", "apply", "patch"}) {
        EXPECT_TRUE(commands.count(command)) << command;
        // The bare "--" is the word being completed, which asks for options instead of arguments.
        const std::set<std::string> offered = Completions(std::string("c100pic-cli ") + command + " --");
        for (const std::string& option : HelpOptions(command)) {
            EXPECT_TRUE(offered.count(option)) << command << " " << option;
        }
    }
    EXPECT_EQ(Completions("c100pic-cli patch \"\""), (std::set<std::string>{"create", "apply"}));
    EXPECT_TRUE(Completions("c100pic-cli patch apply --").count("--overwrite"));
    EXPECT_EQ(Completions("c100pic-cli export work out --format \"\""),
              (std::set<std::string>{"png", "bmp", "jpg", "c10"}));
}

TEST(ToolsHelp, EveryProgramOfTheBuildAnswersHelpAndWritesNothing) {
    const std::filesystem::path bin = std::filesystem::path(CliPath()).parent_path();
    // An empty folder to run in: a program that took --help for an output name would leave its
    // file here.
    TempDir cwd;
    int programs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        if (name.find("_tests") != std::string::npos) continue;  // the suites themselves
        if ((entry.status().permissions() & std::filesystem::perms::owner_exec) == std::filesystem::perms::none)
            continue;
        const CommandResult run = RunShell("cd " + Quoted(cwd.path()) + " && " + Quoted(entry.path()) + " --help");
        EXPECT_EQ(run.status, 0) << name << "\n" << run.output;
        const bool usage = run.output.find("sage") != std::string::npos ||    // Usage, usage
                           run.output.find("Вызов:") != std::string::npos ||  // the programs' own, in Russian
                           run.output.find("[--benchmark_filter") != std::string::npos;  // Google Benchmark's own
        EXPECT_TRUE(usage) << name << "\n" << run.output;
        ++programs;
    }
    // Without a minimum, a folder with no programs in it would pass with nothing checked.
    EXPECT_GE(programs, 2);
    EXPECT_TRUE(std::filesystem::is_empty(cwd.path()));  // no file named --help, or any other
}
