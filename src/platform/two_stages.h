#pragma once

#include <cstddef>
#include <functional>

namespace platform {

enum class HelperStage { kFirst, kSecond };

// Runs two stages over the tasks 0 .. count - 1 on two threads: one stage on
// this thread, the other on a helper thread (`helper` says which), each
// stage in task order. second(i) starts only after first(i) has ended, and
// the first stage runs at most `lead` tasks ahead of the second, so what
// one hands to the other stays small.
//
// When a stage raises an error, no further task starts in either stage,
// and the first error is raised here once the helper has stopped.
void RunTwoStages(std::size_t count, const std::function<void(std::size_t)>& first,
                  const std::function<void(std::size_t)>& second, HelperStage helper, std::size_t lead = 8);

}  // namespace platform
