/*
 * Makes console text and program arguments UTF-8 on Windows; elsewhere the arguments are simply
 * copied.
 */
#include "console_encoding.h"

#ifdef _WIN32
#include <windows.h>
// windows.h first
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace cli {

#ifdef _WIN32
namespace {

// Zero means nothing was saved, so the exit handler leaves that code page alone.
UINT originalOutputCodePage = 0;
UINT originalInputCodePage = 0;

void RestoreConsoleCodePages() {
    if (originalOutputCodePage != 0) SetConsoleOutputCP(originalOutputCodePage);
    if (originalInputCodePage != 0) SetConsoleCP(originalInputCodePage);
}

std::string Utf8Of(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    // With length -1 the size includes the terminating zero: 1 is an empty text, 0 a failure.
    if (size <= 1) return {};
    std::string converted(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), size, nullptr, nullptr);
    converted.pop_back();  // the terminating zero
    return converted;
}

}  // namespace

void UseUtf8Console() {
    // Saved before the change and put back at exit, because the code page belongs to the console
    // and outlives the process.
    originalOutputCodePage = GetConsoleOutputCP();
    originalInputCodePage = GetConsoleCP();
    SetConsoleOutputCP(CP_UTF8);
    SetConsoleCP(CP_UTF8);
    std::atexit(RestoreConsoleCodePages);
    // Lines end in "\n" as on Linux: redirected output is the same bytes on
    // both systems, and the console takes either.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

Utf8Arguments::Utf8Arguments(int argc, char** argv) {
    int count = 0;
    // Taken from the UTF-16 command line, as argv can lose characters outside the ANSI code page.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) arguments_.push_back(Utf8Of(wide[i]));
        LocalFree(wide);
    } else {
        arguments_.assign(argv, argv + argc);
    }
    // Pointers are taken after arguments_ is complete, since its growth could move the strings.
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
}
#else
void UseUtf8Console() {}

Utf8Arguments::Utf8Arguments(int argc, char** argv) : arguments_(argv, argv + argc) {
    for (std::string& argument : arguments_) pointers_.push_back(argument.data());
}
#endif

}  // namespace cli
