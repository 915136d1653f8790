#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace text {

// A typed number that is not valid; the message is the platform's
// "'$text' is not a valid integer value".
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads a 32-bit number typed in hexadecimal: digits of either letter case
// and nothing else (no blanks, no "$" or "0x"), any number of leading zeros,
// then at most eight further digits. "FFFFFFFF" gives 0xFFFFFFFF.
std::uint32_t ParseHexNumber(const std::string& text);

// Reads a typed signed 32-bit integer: leading blanks, an optional sign,
// then decimal digits, or hexadecimal digits behind "$" or "0x". Nothing
// else may follow. Nothing when the text is not such a number.
std::optional<std::int32_t> ParseIntegerText(const std::string& text);

// Upper-case hexadecimal digits without leading zeros, as addresses and
// offsets are typed and shown: 0x37CFC8 gives "37CFC8".
std::string FormatHexNumber(std::uint64_t value);

// The same with at least two digits: 5 gives "05".
std::string FormatHexAtLeastTwoDigits(std::uint64_t value);

enum class HexLetters { kUpper, kLower };

// Exactly `digits` hexadecimal digits, leading zeros kept (higher digits
// of a larger value are dropped): (0xA3, 4) gives "00A3".
std::string FormatHexDigits(std::uint64_t value, int digits, HexLetters letters = HexLetters::kUpper);

// Each byte as two hexadecimal digits, in order.
std::string FormatHexBytes(std::span<const std::uint8_t> bytes, HexLetters letters = HexLetters::kUpper);

}  // namespace text
