/*
 * Checks a word character by character and quotes the whole of it when one character could mean
 * something to the shell.
 */
#include "shell_quoting.h"

#include <algorithm>

namespace cli {
namespace {

bool PlainCharacter(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) return true;  // a letter of UTF-8 beyond ASCII: no shell's own
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
#ifdef _WIN32
    constexpr const char* kPlain = "/._-:+,=@%~\\";
#else
    // No ~ here: a POSIX shell may expand it to a home directory.
    constexpr const char* kPlain = "/._-:+,=@%";
#endif
    for (const char* p = kPlain; *p != '\0'; ++p) {
        if (*p == c) return true;
    }
    return false;
}

}  // namespace

std::string ShellQuoted(const std::string& word) {
    // An empty word is quoted too, since bare it would vanish from the command.
    if (!word.empty() && std::all_of(word.begin(), word.end(), PlainCharacter)) return word;
#ifdef _WIN32
    return '"' + word + '"';
#else
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
#endif
}

}  // namespace cli
