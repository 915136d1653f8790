#include "prefault.h"

#include <cstdint>

#ifndef _WIN32
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace platform {

void PrefaultForWriting([[maybe_unused]] void* start, [[maybe_unused]] std::size_t length) {
#ifndef _WIN32
    // madvise works on whole pages: the pages that lie wholly inside.
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(start) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(start) + length) / page * page;
    if (end <= begin) return;
    void* const region = reinterpret_cast<void*>(begin);
#ifdef MADV_HUGEPAGE
    madvise(region, end - begin, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(region, end - begin, MADV_POPULATE_WRITE);
#endif
#endif
}

}  // namespace platform
