#include "interruption.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

std::atomic<int> requestedBy{0};
std::atomic<long> writesBeforeInterruption{-1};  // -1: none arranged
std::atomic<int> arrangedSignal{0};

extern "C" void RequestInterruption(int signal) {
    requestedBy = signal;
    std::signal(signal, SIG_DFL);  // the second one is not caught
}

}  // namespace

void InstallInterruptHandlers() {
    std::signal(SIGINT, RequestInterruption);
    std::signal(SIGTERM, RequestInterruption);
#ifdef SIGHUP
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
