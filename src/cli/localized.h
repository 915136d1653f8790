#pragma once

#include <string>

#include "platform/user_language.h"

namespace cli {

// A help or usage text in the user's language: Russian, or English where
// the environment asks for it (LANG=en_US.UTF-8, say).
inline std::string Localized(const std::string& russian, const std::string& english) {
    return platform::EnvironmentLanguage() == platform::UserLanguage::kEnglish ? english : russian;
}

}  // namespace cli
