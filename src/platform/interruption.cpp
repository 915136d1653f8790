#include "interruption.h"

#include <atomic>
#include <csignal>

#ifdef _WIN32
#include <windows.h>

#include <cstdlib>
#endif

namespace platform {
namespace {

std::atomic<int> requestedBy{0};
std::atomic<long> writesBeforeInterruption{-1};  // -1: none arranged
std::atomic<int> arrangedSignal{0};

#ifndef _WIN32
extern "C" void RequestInterruption(int signal) {
    requestedBy = signal;
    std::signal(signal, SIG_DFL);  // the second one is not caught
}
#endif

#ifdef _WIN32
// The console's events as the signals they stand for on Linux, so that the
// exit statuses agree: Ctrl+C and Ctrl+Break as SIGINT (130), the console
// window closed as SIGHUP (129), logoff and shutdown as SIGTERM (143).
constexpr int kHangUp = 1;
constexpr int kInterrupt = 2;
constexpr int kTerminate = 15;

int SignalOf(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT: return kInterrupt;
        case CTRL_CLOSE_EVENT: return kHangUp;
        default: return kTerminate;
    }
}

// Runs on a thread of its own. The first event asks the run to stop; a
// second one ends the program at once, as a second signal does on Linux.
// Windows ends the process as soon as the handler returns from a close,
// logoff or shutdown event: the handler waits there (Windows allows some
// seconds) so that the run can remove its files and exit by itself.
BOOL WINAPI RequestInterruptionByConsole(DWORD event) {
    const int signal = SignalOf(event);
    int none = 0;
    if (!requestedBy.compare_exchange_strong(none, signal)) std::_Exit(128 + requestedBy.load());
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
    return TRUE;
}
#endif

}  // namespace

void InstallInterruptHandlers() {
#ifdef _WIN32
    SetConsoleCtrlHandler(RequestInterruptionByConsole, TRUE);
#else
    std::signal(SIGINT, RequestInterruption);
    std::signal(SIGTERM, RequestInterruption);
    std::signal(SIGHUP, RequestInterruption);
#endif
}

void InterruptAtWrite(long writes, int signal) {
    requestedBy = 0;
    writesBeforeInterruption = writes;
    arrangedSignal = signal;
}

void ClearInterruption() {
    requestedBy = 0;
    writesBeforeInterruption = -1;
}

void NoteWrite() {
    if (writesBeforeInterruption.load(std::memory_order_relaxed) < 0) return;
    if (writesBeforeInterruption.fetch_sub(1) == 0) requestedBy = arrangedSignal.load();
}

void ThrowIfInterrupted() {
    if (const int signal = requestedBy.load(std::memory_order_relaxed); signal != 0) throw Interrupted(signal);
}

}  // namespace platform
