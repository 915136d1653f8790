#pragma once

#include <string>

namespace text {

// ASCII letters in lower case, every other byte unchanged: how names are
// compared "in any letter case" (UTF-8 sequences pass through as they are).
inline std::string FoldLetterCase(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

}  // namespace text
