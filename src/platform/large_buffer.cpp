#include "large_buffer.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace platform {

#ifdef __linux__
namespace {

// A huge page: buffers from this size on are aligned to it and marked for
// huge pages (the kernel may still decline; the buffer works either way).
constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* AllocateLargeBytes(std::size_t bytes) {
    if (bytes < kHugePage) {
        void* buffer = std::malloc(bytes == 0 ? 1 : bytes);
        if (buffer == nullptr) throw std::bad_alloc();
        return buffer;
    }
    void* buffer = nullptr;
    if (posix_memalign(&buffer, kHugePage, bytes) != 0) throw std::bad_alloc();
    madvise(buffer, bytes, MADV_HUGEPAGE);
    return buffer;
}
#else
void* AllocateLargeBytes(std::size_t bytes) {
    void* buffer = std::malloc(bytes == 0 ? 1 : bytes);
    if (buffer == nullptr) throw std::bad_alloc();
    return buffer;
}
#endif

void FreeLargeBytes(void* buffer) noexcept { std::free(buffer); }

}  // namespace platform
