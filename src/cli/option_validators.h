#pragma once

#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "typed_values.h"

// The typed values' checks as the command-line parser takes them.
namespace cli {

inline CLI::Validator RgbColorValidator() {
    return CLI::Validator([](std::string& text) { return WrongRgb(text); }, "[#]RRGGBB");
}

// Accepts a hexadecimal number and passes on its digits.
inline CLI::Validator HexNumberValidator() {
    return CLI::Validator(
        [](std::string& text) {
            std::string wrong = WrongHexNumber(text);
            if (wrong.empty()) text = HexDigitsOf(text);
            return wrong;
        },
        "HEX");
}

inline CLI::Validator EntryIndexValidator() {
    return CLI::Validator([](std::string& text) { return WrongEntryIndex(text); }, "INDEX");
}

inline CLI::Validator ExtensionValidator(std::vector<std::string> extensions) {
    std::string description;
    for (const std::string& extension : extensions) description += (description.empty() ? "" : "|") + extension;
    return CLI::Validator(
        [extensions = std::move(extensions)](std::string& name) { return WrongExtension(name, extensions); },
        description);
}

}  // namespace cli
