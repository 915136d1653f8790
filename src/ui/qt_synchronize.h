#pragma once

#include <exception>
#include <functional>

namespace ui {

// Lets worker threads reach the Qt main thread: each synchronized call
// wakes the event loop, which runs the waiting procedures. An error raised
// by one of them goes to `onError` on the main thread.
void InstallQtSynchronize(const std::function<void(std::exception_ptr)>& onError);

}  // namespace ui
