#pragma once

#include <QProgressBar>

#include <cstddef>
#include <functional>

namespace ui {

// What a long job is told as it goes: (done, total).
using ProgressReport = std::function<void(std::size_t done, std::size_t total)>;

// Runs `job` on a thread of its own while this thread keeps the window
// drawn, `bar` showing how far it got; user input waits until it ends. An
// error the job raises is raised here once it has ended.
void RunWithProgress(QProgressBar& bar, const std::function<void(const ProgressReport&)>& job);

}  // namespace ui
