#pragma once

#include <CLI/CLI.hpp>

#include "platform/hex_number.h"

namespace cli {

// Accepts what the unpack page's hexadecimal fields accept; otherwise the
// call is wrong, and the message quotes the text as it was typed.
inline CLI::Validator HexNumberValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                platform::ParseHexNumber(text);
                return {};
            } catch (const platform::ConversionError&) {
                return "'" + text + "' is not a hexadecimal number (digits 0-9 and A-F, at most 8 significant)";
            }
        },
        "HEX");
}

}  // namespace cli
