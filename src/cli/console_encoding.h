#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

namespace cli {

// The CLI prints UTF-8 (its Russian texts, the paths it was given). A
// Windows console shows the OEM code page unless switched; elsewhere the
// terminal takes UTF-8 as it is. The arguments arrive in UTF-8 on Windows
// through the program's manifest (active code page UTF-8).
inline void UseUtf8Console() {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
#endif
}

}  // namespace cli
