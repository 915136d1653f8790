#pragma once

namespace platform {

// Keeps the memory a process frees for its own reuse rather than handing it
// back to the system at once: buffers up to 64 MB come from the heap (not
// each from a mapping of its own, unmapped again when freed), and the heap
// is trimmed only beyond 128 MB free. A command that makes and frees the
// buffers of thousands of pictures and files then spends far less in page
// faults. With glibc's allocator; elsewhere it does nothing.
void KeepFreedMemoryForReuse();

}  // namespace platform
