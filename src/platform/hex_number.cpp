/*
 * Converts between text and 32-bit integers. ParseHexNumber takes bare hexadecimal digits and
 * throws on bad input, while ParseIntegerText takes signed decimal or prefixed hexadecimal and
 * returns nullopt instead. FormatHexNumber writes what ParseHexNumber reads back.
 */
#include "hex_number.h"

#include <cstdint>

namespace platform {
namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::uint32_t ParseHexNumber(const std::string& text) {
    const auto invalid = [&] { return ConversionError("'$" + text + "' is not a valid integer value"); };
    if (text.empty()) throw invalid();
    std::uint64_t value = 0;
    int significantDigits = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) throw invalid();
        // Leading zeros do not count: "000000001A" has two significant digits and gives 26, while
        // "123456789" is refused at its ninth.
        if (value != 0 || digit != 0) ++significantDigits;
        if (significantDigits > 8) throw invalid();
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::uint32_t>(value);
}

std::optional<std::int32_t> ParseIntegerText(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    int base = 10;
    if (text.compare(at, 1, "$") == 0) {
        base = 16;
        at += 1;
    } else if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    }
    // Refuses a sign or prefix with no digits after it, such as "-" or "$".
    if (at == text.size()) return std::nullopt;
    std::uint64_t value = 0;
    for (; at < text.size(); ++at) {
        const int digit = HexDigitValue(text[at]);
        // Also refuses trailing spaces, and the letters a to f in a decimal number.
        if (digit < 0 || digit >= base) return std::nullopt;
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(digit);
        // Checked after each digit, so the 64-bit value cannot overflow before it is refused.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    if (base == 10) {
        const std::int64_t signedValue =
            negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
        // The sign is applied first, so -2147483648 passes and 2147483648 does not.
        if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(signedValue);
    }
    // Hexadecimal digits give the 32 bits as they stand ("$FFFFFFFF" is -1).
    const std::int64_t bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    // Negating in 64 bits keeps "-$80000000" defined: 2147483648 wraps back to -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -bits : bits));
}

std::string FormatHexNumber(std::uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Runs at least once, so 0 gives "0"; digits come lowest first, hence the insertion at the
    // front.
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

}  // namespace platform
