#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

// An entry's index as typed: decimal digits only, at most nine (no sign,
// no "0x"), so that what is echoed is what was typed.
inline CLI::Validator EntryIndexValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            const bool digits =
                !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
            return digits ? std::string() : "'" + text + "' is not an entry index (decimal digits, at most nine)";
        },
        "INDEX");
}

}  // namespace cli
