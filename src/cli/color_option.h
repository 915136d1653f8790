#pragma once

#include <string>

#include <CLI/CLI.hpp>

#include "pictures/bitmap.h"

namespace cli {

// RRGGBB: six hexadecimal digits, red first ("FF0000" is red), optionally
// behind "#" as in HTML ("#FF0000").
bool ParseRgbText(const std::string& text, pictures::Color& color);
pictures::Color ParseRgb(const std::string& text);

inline CLI::Validator RgbColorValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            pictures::Color ignored;
            return ParseRgbText(text, ignored) ? std::string() : "'" + text + "' is not a colour RRGGBB";
        },
        "[#]RRGGBB");
}

// Accepts names whose extension is one of `extensions` (any letter case).
CLI::Validator ExtensionValidator(std::vector<std::string> extensions);

}  // namespace cli
