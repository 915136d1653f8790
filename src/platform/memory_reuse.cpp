/*
 * Raises glibc's mapping and trim thresholds for the whole process, which also stops glibc from
 * adjusting the mapping threshold itself.
 */
#include "memory_reuse.h"

#include <cstdlib>  // defines __GLIBC__ with glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace platform {

void KeepFreedMemoryForReuse() {
#ifdef __GLIBC__
    constexpr int kLargestFromHeap = 64 << 20;
    constexpr int kFreeBeforeTrim = 128 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestFromHeap);
    mallopt(M_TRIM_THRESHOLD, kFreeBeforeTrim);
#endif
}

}  // namespace platform
