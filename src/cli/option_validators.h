/*
 * Adapts the checks of typed values to the parser's validators. Each lambda returns an empty
 * string to accept the text or a message to refuse it. The text arrives by reference, which lets
 * the hexadecimal and format validators pass on a normalised form. The last constructor argument
 * is the description that help shows for the value.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <CLI/CLI.hpp>

#include "localized.h"
#include "text/letter_case.h"
#include "typed_values.h"

// The typed values' checks as the command-line parser takes them.
namespace cli {

// The accepted text still has to be converted: RunDecode and RunEncode do so with ParseRgb.
inline CLI::Validator RgbColorValidator() {
    return CLI::Validator([](std::string& text) { return WrongRgb(text); }, "[#]RRGGBB");
}

// Accepts a hexadecimal number and passes on its digits.
inline CLI::Validator HexNumberValidator() {
    return CLI::Validator(
        [](std::string& text) {
            // The check sees the text as typed, and the marker is removed only after it passes.
            std::string wrong = WrongHexNumber(text);
            if (wrong.empty()) text = HexDigitsOf(text);
            return wrong;
        },
        "HEX");
}

inline CLI::Validator EntryIndexValidator() {
    return CLI::Validator([](std::string& text) { return WrongEntryIndex(text); }, "INDEX");
}

// The list is taken by value and moved into the lambda, so the validator owns it after the
// caller's temporary is gone. The description is built before that move: {".bmp", ".png"} gives
// ".bmp|.png".
inline CLI::Validator ExtensionValidator(std::vector<std::string> extensions) {
    std::string description;
    for (const std::string& extension : extensions) description += (description.empty() ? "" : "|") + extension;
    return CLI::Validator(
        [extensions = std::move(extensions)](std::string& name) { return WrongExtension(name, extensions); },
        description);
}

// An export format's name, in any letter case, passed on in small letters.
inline CLI::Validator ExportFormatValidator(std::vector<std::string> formats) {
    std::string description;
    for (const std::string& format : formats) description += (description.empty() ? "" : "|") + format;
    // The lambda holds its own copy of the description, as its message needs it long after this
    // function has returned.
    return CLI::Validator(
        [formats = std::move(formats), description](std::string& text) {
            const std::string lower = text::FoldLetterCase(text);
            // Only the typed text is folded, so `formats` must be given in small letters: "PNG"
            // finds "png", but a listed "PNG" would match nothing.
            if (std::find(formats.begin(), formats.end(), lower) == formats.end()) {
                return Localized("«" + text + "» — не формат; можно: " + description,
                                 "'" + text + "' is not a format; one of: " + description);
            }
            text = lower;
            // Spelled out as std::string because both returns of the lambda must deduce the same
            // type.
            return std::string();
        },
        description);
}

// The help of the colour options that several commands share.
inline std::string DisplayColorHelp() {
    return Localized("Показать прозрачные точки этим цветом (без него PNG сохраняет прозрачность)",
                     "Show transparent pixels in this colour (PNG keeps them transparent without it)");
}

inline std::string TransparentColorHelp() {
    return Localized("Цвет, который станет прозрачным (без него: точки PNG с альфой меньше 128, прозрачные точки C10)",
                     "The colour that becomes transparent (without it: PNG pixels of alpha below 128, C10 "
                     "transparent pixels)");
}

}  // namespace cli
