/*
 * Checks texts typed on the command line and converts some of them. The Wrong functions run the
 * same parsing or test that decides whether a value is usable and turn a failure into a message
 * through Refusal, which quotes the text as typed; an empty result means the text is good.
 */
#include "typed_values.h"

#include <algorithm>
#include <cctype>

#include "localized.h"
#include "platform/directory_listing.h"
#include "text/letter_case.h"
#include "text/number_text.h"
#include "workdir/work_directory_files.h"

namespace cli {
namespace {

// "«x» — не …" in Russian, "'x' is not …" in English.
std::string Refusal(const std::string& typed, const std::string& russian, const std::string& english) {
    return Localized("«" + typed + "» — " + russian, "'" + typed + "' " + english);
}

}  // namespace

// On failure color is left untouched, and ParseRgb relies on that to return kNoColor for a wrong
// text.
bool ParseRgbText(const std::string& typed, pictures::Color& color) {
    const std::string text = typed.starts_with('#') ? typed.substr(1) : typed;
    // Only one # is dropped, so "##FF00" still has five characters and fails here. The cast is
    // needed because isxdigit is undefined for negative char values.
    if (text.size() != 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
        return false;
    }
    const std::uint32_t rgb = text::ParseHexNumber(text);
    // Each cast keeps the low eight bits: FF8040 shifted by 16 gives FF, by 8 gives FF80 and so
    // 80, and unshifted gives 40.
    color = pictures::MakeColor(static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                                static_cast<std::uint8_t>(rgb));
    return true;
}

pictures::Color ParseRgb(const std::string& text) {
    pictures::Color color = pictures::kNoColor;
    ParseRgbText(text, color);
    return color;
}

std::string WrongRgb(const std::string& text) {
    pictures::Color ignored;
    if (ParseRgbText(text, ignored)) return {};
    return Refusal(text, "не цвет RRGGBB (шесть шестнадцатеричных цифр, можно после #)", "is not a colour RRGGBB");
}

// At most one marker goes, prefixes first: "0x10h" becomes "10h", with the h still in it.
std::string HexDigitsOf(const std::string& text) {
    if (text.starts_with("0x") || text.starts_with("0X")) return text.substr(2);
    if (text.starts_with('$')) return text.substr(1);
    if (text.ends_with('h') || text.ends_with('H')) return text.substr(0, text.size() - 1);
    return text;
}

std::string WrongHexNumber(const std::string& text) {
    try {
        text::ParseHexNumber(HexDigitsOf(text));
        return {};
    } catch (const text::ConversionError&) {
        return Refusal(text,
                       "не шестнадцатеричное число (цифры 0–9 и A–F, не больше 8 значащих, можно после 0x или $ "
                       "или с h в конце)",
                       "is not a hexadecimal number (digits 0-9 and A-F, at most 8 significant, optionally behind "
                       "0x or $ or followed by h)");
    }
}

std::string WrongEntryIndex(const std::string& text) {
    if (workdir::IsEntryIndexText(text)) return {};
    return Refusal(text, "не номер записи (десятичные цифры, не больше девяти)",
                   "is not an entry index (decimal digits, at most nine)");
}

std::string WrongExtension(const std::string& name, const std::vector<std::string>& extensions) {
    // The extension includes its dot and is case-folded before the comparison, so the allowed ones
    // must be given as ".png", not "png" or ".PNG".
    const std::string extension = text::FoldLetterCase(platform::PathToUtf8(platform::PathFromUtf8(name).extension()));
    if (std::find(extensions.begin(), extensions.end(), extension) != extensions.end()) return {};
    std::string allowed;
    for (const std::string& each : extensions) allowed += (allowed.empty() ? "" : ", ") + each;
    return Refusal(name, "не то расширение; можно: " + allowed, "does not end in one of the extensions " + allowed);
}

}  // namespace cli
