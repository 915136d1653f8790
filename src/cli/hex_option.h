#pragma once

#include <CLI/CLI.hpp>

#include "platform/hex_number.h"

namespace cli {

// Accepts what the unpack page's hexadecimal fields accept; otherwise the
// call is wrong and the message is the page's conversion message.
inline CLI::Validator HexNumberValidator() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            try {
                platform::ParseHexNumber(text);
                return {};
            } catch (const platform::ConversionError& e) {
                return std::string(e.what()) + ".";
            }
        },
        "HEX");
}

}  // namespace cli
