#pragma once

#include <cstddef>
#include <functional>

namespace platform {

// Runs prepare(i) for the tasks 0 .. count - 1 on two threads at once (this
// one and a helper), and finish(i) on this thread in task order, each after
// its prepare(i) has ended. At most `lead` tasks are prepared ahead of the
// last one finished, so what waits to be finished stays small: a task's
// data can live in slot i % lead.
//
// When either step raises an error, no further task starts, and the first
// error is raised here once the helper has stopped.
void RunPreparedInOrder(std::size_t count, const std::function<void(std::size_t)>& prepare,
                        const std::function<void(std::size_t)>& finish, std::size_t lead = 16);

}  // namespace platform
