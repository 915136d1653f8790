#pragma once

#include <string_view>

namespace text {

// Whether `text` is well-formed UTF-8: every sequence of the right length
// and shortest form, no surrogates, nothing above U+10FFFF.
bool IsUtf8(std::string_view text);

}  // namespace text
