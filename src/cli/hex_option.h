#pragma once

#include <string>

#include <CLI/CLI.hpp>

namespace cli {

// The hexadecimal digits of a typed number: the unpack page's digits, with
// one optional marker around them as programmers write hex: a leading "0x"
// or "$", or a trailing "h" (37CFC8, 0x37CFC8, $37CFC8 and 37CFC8h alike).
std::string HexDigitsOf(const std::string& text);

// Accepts such a number and passes on its digits; otherwise the call is
// wrong, and the message quotes the text as it was typed.
CLI::Validator HexNumberValidator();

}  // namespace cli
