#pragma once

#include <cstddef>
#include <functional>

namespace cli {

// Runs task(0) ... task(count - 1) on two threads (this one and one more),
// each taking the next task not yet taken. When a task raises an error, no
// further task starts, and the first error is raised here once both threads
// have stopped.
void RunOnTwoThreads(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace cli
