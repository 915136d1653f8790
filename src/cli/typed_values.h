#pragma once

#include <string>
#include <vector>

#include "pictures/bitmap.h"

// The values typed on the command line, checked: each Wrong* function gives
// the message that refuses a text, or an empty string for a good one.
namespace cli {

// RRGGBB: six hexadecimal digits, red first ("FF0000" is red), optionally
// behind "#" as in HTML ("#FF0000").
bool ParseRgbText(const std::string& text, pictures::Color& color);
pictures::Color ParseRgb(const std::string& text);
std::string WrongRgb(const std::string& text);

// The hexadecimal digits of a typed number: the unpack page's digits, with
// one optional marker around them as programmers write hex: a leading "0x"
// or "$", or a trailing "h" (37CFC8, 0x37CFC8, $37CFC8 and 37CFC8h alike).
std::string HexDigitsOf(const std::string& text);
// The message quotes the text as it was typed.
std::string WrongHexNumber(const std::string& text);

// An entry's index as typed: decimal digits only, at most nine (no sign,
// no "0x"), so that what is echoed is what was typed.
std::string WrongEntryIndex(const std::string& text);

// A file name whose extension is one of `extensions` (any letter case).
std::string WrongExtension(const std::string& name, const std::vector<std::string>& extensions);

}  // namespace cli
