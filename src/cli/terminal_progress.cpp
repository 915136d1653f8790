#include "terminal_progress.h"

#include "quiet_output.h"

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace cli {

namespace {

constexpr int kBarWidth = 30;

// Whether the stream is a terminal the user watches. On Windows only a
// console counts (_isatty also says yes for NUL and printers).
bool IsTerminal(std::FILE* stream) {
#ifdef _WIN32
    DWORD mode = 0;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode) != 0;
#else
    return isatty(fileno(stream)) != 0;
#endif
}

#ifdef _WIN32
// Characters on the screen: UTF-8 bytes other than continuation bytes.
std::size_t ScreenWidth(const std::string& line) {
    std::size_t width = 0;
    for (const char c : line) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return width;
}
#endif

}  // namespace

TerminalProgress::TerminalProgress(std::FILE* stream) : stream_(stream), enabled_(!Quiet() && IsTerminal(stream)) {}

void TerminalProgress::Show(const std::string& text, std::uint8_t percent) {
    if (!enabled_) return;
    const int filled = percent * kBarWidth / 100;
    std::string line = text + " [";
    line.append(static_cast<std::size_t>(filled), '#');
    line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    char number[8];
    std::snprintf(number, sizeof number, "] %3u%%", static_cast<unsigned>(percent));
    line += number;
    // The line is redrawn from its start; what the last one showed beyond
    // it is cleared: by an escape sequence in a terminal, by blanks in a
    // Windows console, which knows no escapes before Windows 10.
#ifdef _WIN32
    const std::size_t width = ScreenWidth(line);
    if (width < shownWidth_) line.append(shownWidth_ - width, ' ');
    shownWidth_ = width;
    std::fprintf(stream_, "\r%s", line.c_str());
#else
    std::fprintf(stream_, "\r\033[K%s", line.c_str());
#endif
    std::fflush(stream_);
    lineOpen_ = true;
}

void TerminalProgress::Finish() {
    if (!lineOpen_) return;
    std::fputc('\n', stream_);
    lineOpen_ = false;
    shownWidth_ = 0;
}

}  // namespace cli
