/*
 * Picks the Russian or the English text by the process's locale variables, looked up once.
 */
#include "user_language.h"

#include <cstdlib>
#include <string_view>

namespace platform {

UserLanguage LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0') continue;
        // The first non-empty value ends the search even when it names neither language: LC_ALL=C
        // gives Russian although LANG is en_US.UTF-8.
        return std::string_view(value).starts_with("en") ? UserLanguage::kEnglish : UserLanguage::kRussian;
    }
    return UserLanguage::kRussian;
}

UserLanguage EnvironmentLanguage() {
    static const UserLanguage language =
        LanguageFromEnvironment(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return language;
}

const char* InUserLanguage(const char* russian, const char* english) {
    return EnvironmentLanguage() == UserLanguage::kEnglish ? english : russian;
}

}  // namespace platform
