/*
 * Strips an optional hex marker from a typed number and checks what remains, so that the option
 * receives digits alone.
 */
#include "hex_option.h"

#include "platform/hex_number.h"

namespace cli {

// One marker goes at most, the first that matches: "$1Fh" gives "1Fh", and the parse judges the
// rest.
std::string HexDigitsOf(const std::string& text) {
    if (text.starts_with("0x") || text.starts_with("0X")) return text.substr(2);
    if (text.starts_with('$')) return text.substr(1);
    if (text.ends_with('h') || text.ends_with('H')) return text.substr(0, text.size() - 1);
    return text;
}

CLI::Validator HexNumberValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                const std::string digits = HexDigitsOf(text);
                // Called only for its exception; `text` is changed after it succeeds, so the
                // handler still quotes the typed form.
                platform::ParseHexNumber(digits);
                text = digits;
                return {};
            } catch (const platform::ConversionError&) {
                return "'" + text +
                       "' is not a hexadecimal number (digits 0-9 and A-F, at most 8 significant, optionally "
                       "behind 0x or $ or followed by h)";
            }
        },
        "HEX");
}

}  // namespace cli
