#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace cli {

// A phase text and a progress bar on one line of a terminal, redrawn in
// place. Shows nothing when the stream is not a terminal (a script's log)
// or the run is quiet (-q).
class TerminalProgress {
public:
    explicit TerminalProgress(std::FILE* stream);
    ~TerminalProgress() { Finish(); }

    bool enabled() const { return enabled_; }
    void Show(const std::string& text, std::uint8_t percent);
    // Ends the line so that later output starts on a fresh one.
    void Finish();

private:
    std::FILE* stream_;
    bool enabled_;
    bool lineOpen_ = false;
    std::size_t shownWidth_ = 0;  // characters of the line shown last
};

}  // namespace cli
