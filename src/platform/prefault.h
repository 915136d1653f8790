#pragma once

#include <cstddef>

namespace platform {

// Asks the system to back a large block of fresh memory with pages now, in
// one call, rather than one page fault at a time as it is first written
// (large pages where it can). Only a hint: where the system has no such
// call, or refuses, the memory is faulted in as usual.
void PrefaultForWriting(void* start, std::size_t length);

}  // namespace platform
