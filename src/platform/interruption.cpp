#include "interruption.h"

#include <atomic>
#include <csignal>

namespace platform {
namespace {

std::atomic<int> requestedBy{0};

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

void ThrowIfInterrupted() {
    if (const int signal = requestedBy.load(std::memory_order_relaxed); signal != 0) throw Interrupted(signal);
}

}  // namespace platform
