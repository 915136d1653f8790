#pragma once

#include <stdexcept>

namespace platform {

// A run stopped by SIGINT, SIGTERM or SIGHUP. Raised at the next file read
// or write, so that the files being written are removed as the error
// unwinds; the program then ends with status 128 + the signal's number.
class Interrupted : public std::runtime_error {
public:
    explicit Interrupted(int signal) : std::runtime_error("Прервано"), signal_(signal) {}
    int signal() const { return signal_; }

private:
    int signal_;
};

// For a command-line program: the three signals request an interruption;
// a second signal ends the program at once (the next run removes what it
// leaves, see SweepStaleTemporaryFiles). On Windows the console's events
// do the same (SetConsoleCtrlHandler), each as the signal it stands for.
void InstallInterruptHandlers();

// Raises Interrupted when a signal has asked for it.
void ThrowIfInterrupted();

// Every write of a file counts here (File::Write calls it).
void NoteWrite();

// For tests: as if `signal` arrived right after the next `writes` writes
// (0: at the first), so that an interruption lands at a chosen point of a
// run, the same every time. ClearInterruption forgets any interruption.
void InterruptAtWrite(long writes, int signal);
void ClearInterruption();

}  // namespace platform
