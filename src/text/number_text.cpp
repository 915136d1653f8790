/*
 * Turns typed text into 32-bit numbers and numbers or bytes into hexadecimal text. Both parsers
 * pass their digits to one strict 64-bit reader and then apply their own narrower limits; one
 * reports bad text by throwing, the other by returning nothing. The formatters either let the
 * value decide the length or fill a fixed number of digits.
 */
#include "number_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>

namespace text {
namespace {

// The whole of [first, last) as an unsigned number in `base`; nothing when a
// character is no digit of it (a sign included) or the number needs more
// than 64 bits.
std::optional<std::uint64_t> WholeNumber(const char* first, const char* last, int base) {
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, base);
    // from_chars stops at the first character that is no digit and still reports success, so "12x"
    // is caught only because end falls short of last.
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

}  // namespace

std::uint32_t ParseHexNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    // Leading zeros do not count towards the eight digits.
    const char* significant = std::find_if(first, last, [](char c) { return c != '0'; });
    const auto value = WholeNumber(first, last, 16);
    // "0000000012" leaves two significant digits and passes; "100000000" has nine and is refused,
    // although it fits in 64 bits. This limit is what keeps the cast below from losing bits.
    if (!value || last - significant > 8) throw ConversionError("'$" + text + "' is not a valid integer value");
    return static_cast<std::uint32_t>(*value);
}

std::optional<std::int32_t> ParseIntegerText(const std::string& text) {
    std::size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) return std::nullopt;
    bool negative = false;
    if (text[at] == '+' || text[at] == '-') negative = text[at++] == '-';
    int base = 10;
    // After a lone sign `at` equals the text's size, which compare accepts without throwing;
    // WholeNumber then refuses the empty range.
    if (text.compare(at, 1, "$") == 0) {
        base = 16;
        at += 1;
    } else if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
        base = 16;
        at += 2;
    }
    const auto value = WholeNumber(text.data() + at, text.data() + text.size(), base);
    if (!value || *value > 0xFFFFFFFFu) return std::nullopt;
    if (base == 10) {
        const std::int64_t signedValue =
            negative ? -static_cast<std::int64_t>(*value) : static_cast<std::int64_t>(*value);
        // The sign is applied before the range test, so "-2147483648" passes while "2147483648"
        // does not.
        if (signedValue < INT32_MIN || signedValue > INT32_MAX) return std::nullopt;
        return static_cast<std::int32_t>(signedValue);
    }
    // Hexadecimal digits give the 32 bits as they stand ("$FFFFFFFF" is -1).
    const std::int64_t bits = static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
    // Negating in 64 bits cannot overflow: for "-$80000000" bits is -2147483648, and its negation
    // cast back to 32 bits gives the same pattern.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(negative ? -bits : bits));
}

std::string FormatHexNumber(std::uint64_t value) {
    // Sixteen digits hold any 64-bit value, so to_chars cannot run out of room.
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value, 16).ptr;
    std::string shown(digits, end);
    std::transform(shown.begin(), shown.end(), shown.begin(),
                   [](char c) { return static_cast<char>(std::toupper(c)); });
    return shown;
}

std::string FormatHexAtLeastTwoDigits(std::uint64_t value) {
    std::string shown = FormatHexNumber(value);
    return shown.size() < 2 ? "0" + shown : shown;
}

namespace {

const char* Digits(HexLetters letters) {
    return letters == HexLetters::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
}

}  // namespace

std::string FormatHexDigits(std::uint64_t value, int digits, HexLetters letters) {
    std::string shown(static_cast<std::size_t>(digits), '0');
    // Fills from the last character backwards, four bits a step: 0xA3 in four digits writes 3, A,
    // 0, 0.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it, value >>= 4) *it = Digits(letters)[value & 15];
    return shown;
}

std::string FormatHexBytes(std::span<const std::uint8_t> bytes, HexLetters letters) {
    std::string shown;
    shown.reserve(2 * bytes.size());
    for (const std::uint8_t byte : bytes) {
        shown += Digits(letters)[byte >> 4];
        shown += Digits(letters)[byte & 15];
    }
    return shown;
}

}  // namespace text
