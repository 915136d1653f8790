#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs task(i) once for each i in 0 .. count - 1, up to `threads` at a time
// (this thread and threads - 1 helpers), in no set order: for work that
// mostly waits, on the disk say, so that the waits overlap. Once a task
// raises an error no further task starts, and the first error is raised
// here after every helper has stopped.
void RunOnThreads(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task);

}  // namespace platform
