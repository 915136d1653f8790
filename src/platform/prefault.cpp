/*
 * Trims a block to its whole pages and hands them to madvise, ignoring its result; on Windows it
 * does nothing.
 */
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
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // With 4096-byte pages, an address 100 bytes past a boundary skips 3996; the outer modulo
    // makes an aligned one skip 0.
    const std::uintptr_t skipped = (page - address % page) % page;
    if (length <= skipped) return;
    const std::size_t wholePages = (length - skipped) / page * page;
    if (wholePages == 0) return;
    void* const region = static_cast<char*>(start) + skipped;
#ifdef MADV_HUGEPAGE
    // Asked first, so that the populating below can already use large pages.
    madvise(region, wholePages, MADV_HUGEPAGE);
#endif
#ifdef MADV_POPULATE_WRITE
    madvise(region, wholePages, MADV_POPULATE_WRITE);
#endif
#endif
}

}  // namespace platform
