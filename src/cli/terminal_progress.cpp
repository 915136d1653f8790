#include "terminal_progress.h"

#include "quiet_output.h"

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace cli {

namespace {
constexpr int kBarWidth = 30;
}

TerminalProgress::TerminalProgress(std::FILE* stream)
    : stream_(stream), enabled_(!Quiet() && isatty(fileno(stream)) != 0) {}

void TerminalProgress::Show(const std::string& text, std::uint8_t percent) {
    if (!enabled_) return;
    const int filled = percent * kBarWidth / 100;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(stream_, "\r\033[K%s [%s] %3u%%", text.c_str(), bar.c_str(), static_cast<unsigned>(percent));
    std::fflush(stream_);
    lineOpen_ = true;
}

void TerminalProgress::Finish() {
    if (!lineOpen_) return;
    std::fputc('\n', stream_);
    lineOpen_ = false;
}

}  // namespace cli
