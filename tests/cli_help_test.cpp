/*
 * Checks the words the command-line program uses for its help and for wrong calls, in Russian and
 * in English. Each call is made twice, once in the environment of the test run, which gives
 * Russian, and once with kEnglish put before the command. Help is judged line by line: WordLines()
 * leaves out the examples and HasCyrillic() looks at the rest. Call errors are compared whole. The
 * last test calls the language choice directly, without starting the program.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli_runner.h"
#include "platform/user_language.h"

using namespace testing_support;

namespace {

// How a command line asks for English: LC_ALL is set for every test run.
constexpr const char* kEnglish = "LC_ALL=en_US.UTF-8 ";

// The empty name is the program itself. A command of a command is written with a space, as it
// would be typed.
const std::vector<std::string> kCommands = {"",      "unpack",  "decode",       "encode",      "build", "info",
                                            "list",  "replace", "export",       "import",      "diff",  "pack",
                                            "apply", "patch",   "patch create", "patch apply", "watch", "help"};

// Searching single bytes is enough: the later bytes of a UTF-8 character lie between 80h and BFh,
// so D0h and D1h cannot turn up inside another character.
bool HasCyrillic(const std::string& line) {
    // Cyrillic letters are two bytes in UTF-8, the first 0xD0 or 0xD1.
    return line.find('\xD0') != std::string::npos || line.find('\xD1') != std::string::npos;
}

// The lines of a help that are its own words: not the examples, which are
// command lines. A long option's name stands on a line of its own above
// its description; the two count as one line.
std::vector<std::string> WordLines(const std::string& help) {
    std::vector<std::string> lines;
    std::istringstream in(help);
    std::string pendingName;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.starts_with("  c100pic-cli ")) continue;
        // True for an indented line with no second gap of two spaces. "  --format FORMAT" stands
        // alone; "  --name TEXT  description" has the gap and is complete; a description indented
        // deeper has one right at position 2, so it is not taken for a name.
        const bool nameAlone = line.starts_with("  ") && line.find("  ", 2) == std::string::npos;
        if (nameAlone) {
            pendingName = line;
            continue;
        }
        // Joined because an option name has no Cyrillic letters of its own: checked alone, it
        // would fail the Russian test.
        lines.push_back(pendingName + line);
        pendingName.clear();
    }
    return lines;
}

}  // namespace

TEST(CliHelp, EveryCommandsHelpIsRussianOrEnglishAsTheEnvironmentAsks) {
    for (const std::string& command : kCommands) {
        // The space belongs to the path, so that the empty name gives plain "--help" and "patch
        // create" gives "patch create --help".
        const std::string path = command.empty() ? "" : command + " ";
        const CommandResult russian = RunCli(path + "--help");
        ASSERT_EQ(russian.status, 0) << command;
        EXPECT_NE(russian.output.find("Вызов: c100pic-cli " + path), std::string::npos) << russian.output;
        for (const std::string& line : WordLines(russian.output)) {
            // One Cyrillic letter is enough here, since option names and file types stay Latin;
            // the English help below may have none at all.
            EXPECT_TRUE(HasCyrillic(line)) << command << ": " << line;
        }

        const CommandResult english = RunCli(path + "--help", kEnglish);
        ASSERT_EQ(english.status, 0) << command;
        EXPECT_NE(english.output.find("Usage: c100pic-cli " + path), std::string::npos) << english.output;
        for (const std::string& line : WordLines(english.output)) {
            EXPECT_FALSE(HasCyrillic(line)) << command << ": " << line;
        }
    }
    // `help COMMAND` is the command's --help.
    EXPECT_EQ(RunCli("help export").output, RunCli("export --help").output);
    // The version text must not depend on the language.
    EXPECT_EQ(RunCli("--version", kEnglish).output, RunCli("--version").output);
}

TEST(CliHelp, CallErrorsSayWhatIsWrongAndWhereTheHelpIs) {
    // helpOf ends with a space, or is empty, because "--help" is appended to it directly.
    struct Case {
        const char* arguments;
        const char* russian;  // the first line, then "Справка: c100pic-cli ... --help"
        const char* english;
        const char* helpOf;
    };
    // No files are made for these calls: the names in them need not exist, since the command line
    // itself is what is wrong. The two languages may differ in more than words: for `unpack a b c
    // d` the Russian text lists the extra arguments as "c d", the English one as "d c". For the
    // misspelt "unpak" there is no command whose help could be named, so the program's own is
    // given.
    const Case cases[] = {
        {"",
         "Не указана команда; команды: unpack, decode, encode, build, info, list, replace, export, import, diff, "
         "pack, apply, patch, watch, help",
         "A subcommand is required", ""},
        {"patch", "Не указана команда patch; команды: create, apply", "A subcommand is required", "patch "},
        {"unpack", "Не указан аргумент FIRMWARE", "FIRMWARE is required", "unpack "},
        {"patch create a b", "Не указан аргумент OUT", "OUT is required", "patch create "},
        {"unpack a b c", "Лишний аргумент: c", "The following argument was not expected: c", "unpack "},
        {"unpack a b c d", "Лишние аргументы: c d", "The following arguments were not expected: d c", "unpack "},
        {"info w --frobnicate", "Неизвестный параметр: --frobnicate",
         "The following argument was not expected: --frobnicate", "info "},
        {"pack a b c --name", "У параметра --name нет значения", "--name: 1 required TEXT missing", "pack "},
        {"unpack a b --table-offset 1 --table-offset 2", "Параметр --table-offset указан больше одного раза",
         "--table-offset: At Most 1 required but received 2", "unpack "},
        {"decode a.c10 b.gif", "OUT: «b.gif» — не то расширение; можно: .bmp, .jpg, .jpeg, .png",
         "OUT: 'b.gif' does not end in one of the extensions .bmp, .jpg, .jpeg, .png", "decode "},
        {"export w o --format gif", "--format: «gif» — не формат; можно: png|bmp|jpg|c10",
         "--format: 'gif' is not a format; one of: png|bmp|jpg|c10", "export "},
        {"decode a.c10 b.png --display-color red",
         "--display-color: «red» — не цвет RRGGBB (шесть шестнадцатеричных цифр, можно после #)",
         "--display-color: 'red' is not a colour RRGGBB", "decode "},
        {"replace w 1x a.png", "N: «1x» — не номер записи (десятичные цифры, не больше девяти)",
         "N: '1x' is not an entry index (decimal digits, at most nine)", "replace "},
        {"unpak a b",
         "неизвестная команда «unpak»; команды: unpack, decode, encode, build, info, list, replace, "
         "export, import, diff, pack, apply, patch, watch, help",
         "unknown command 'unpak'; commands: unpack, decode, encode, build, info, list, replace, export, import, "
         "diff, pack, apply, patch, watch, help",
         ""},
    };
    for (const Case& c : cases) {
        const CommandResult russian = RunCli(c.arguments);
        EXPECT_EQ(russian.status, 2) << c.arguments;
        // Equality, not a search: the error is exactly two lines, the reason and where the help
        // is. Status 2 marks a wrong call, as against 1 for work that was refused.
        EXPECT_EQ(russian.output, std::string(c.russian) + "\nСправка: c100pic-cli " + c.helpOf + "--help\n")
            << c.arguments;
        const CommandResult english = RunCli(c.arguments, kEnglish);
        EXPECT_EQ(english.status, 2) << c.arguments;
        EXPECT_EQ(english.output, std::string(c.english) + "\nUsage: c100pic-cli " + c.helpOf + "--help\n")
            << c.arguments;
    }
}

// The function takes the three values as arguments, so the test need not change the environment of
// its own process.
TEST(UserLanguage, TheFirstLocaleVariableSetDecides) {
    using platform::LanguageFromEnvironment;
    using platform::UserLanguage;
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        UserLanguage expected;
    };
    // nullptr stands for a variable that is not set. The first one with a non-empty value decides
    // alone: with LC_ALL "ru_RU.UTF-8" the "en_US" in LANG is not looked at. Russian is also the
    // answer when nothing is set and for the "C" locale.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, UserLanguage::kRussian},
        {nullptr, nullptr, "en_US.UTF-8", UserLanguage::kEnglish},
        {nullptr, nullptr, "C.UTF-8", UserLanguage::kRussian},
        {nullptr, nullptr, "ru_RU.UTF-8", UserLanguage::kRussian},
        {"", "", "en_GB", UserLanguage::kEnglish},                  // empty values are not set
        {"ru_RU.UTF-8", nullptr, "en_US", UserLanguage::kRussian},  // LC_ALL first
        {nullptr, "en_US", "ru_RU", UserLanguage::kEnglish},        // then LC_MESSAGES
        {"en", nullptr, nullptr, UserLanguage::kEnglish},
    };
    for (const Case& c : cases) {
        // An unset variable is shown as "-" and an empty one as nothing, so a failure message
        // tells the two apart.
        EXPECT_EQ(LanguageFromEnvironment(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}
