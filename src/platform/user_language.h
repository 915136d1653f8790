#pragma once

namespace platform {

enum class UserLanguage { kRussian, kEnglish };

// The language for help and usage texts: Russian, the users' language,
// unless the environment asks for English. As for any program's messages,
// the first of LC_ALL, LC_MESSAGES and LANG that is set and not empty
// decides; a value starting with "en" means English.
UserLanguage LanguageFromEnvironment(const char* lcAll, const char* lcMessages, const char* lang);

// The same, read once from this process's environment.
UserLanguage EnvironmentLanguage();

// `russian`, or `english` where the environment asks for English.
const char* InUserLanguage(const char* russian, const char* english);

}  // namespace platform
