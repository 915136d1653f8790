/*
 * Reads RRGGBB colours and checks file name extensions for command-line options.
 */
#include "color_option.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/directory_listing.h"

namespace cli {

bool ParseRgbText(const std::string& typed, pictures::Color& color) {
    const std::string text = typed.starts_with('#') ? typed.substr(1) : typed;
    // Exactly six hex digits keep std::stoul from throwing; on failure the caller's color is left
    // untouched.
    if (text.size() != 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    // FF8000 gives red FF, green 80 (the cast drops the upper bits of FF80) and blue 00.
    const unsigned long rgb = std::stoul(text, nullptr, 16);
    color = pictures::MakeColor(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                static_cast<std::uint8_t>(rgb));
    return true;
}

pictures::Color ParseRgb(const std::string& text) {
    // Stays the result when the text is malformed.
    pictures::Color color = pictures::kNoColor;
    ParseRgbText(text, color);
    return color;
}

CLI::Validator ExtensionValidator(std::vector<std::string> extensions) {
    // Built before the list is moved into the lambda. Its extensions must be lower case with their
    // dots, as the folded extension is compared with them.
    std::string description;
    for (const std::string& extension : extensions) description += (description.empty() ? "" : "|") + extension;
    return CLI::Validator(
        [extensions = std::move(extensions)](std::string& name) -> std::string {
            const std::string extension =
                platform::FoldCase(platform::PathToUtf8(platform::PathFromUtf8(name).extension()));
            if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) return {};
            return "'" + name + "' does not end in one of the extensions";
        },
        description);
}

}  // namespace cli
