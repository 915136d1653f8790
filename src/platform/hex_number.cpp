#include "hex_number.h"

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
        if (value != 0 || digit != 0) ++significantDigits;
        if (significantDigits > 8) throw invalid();
        value = value * 16 + static_cast<std::uint64_t>(digit);
    }
    return static_cast<std::uint32_t>(value);
}

std::string FormatHexNumber(std::uint32_t value) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    return text;
}

}  // namespace platform
