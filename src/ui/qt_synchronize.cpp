/*
 * Each wakeup posts a CheckSynchronize() call to the application object's event loop, so the
 * waking thread does not run it itself.
 */
#include "qt_synchronize.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/worker_thread.h"

namespace ui {

void InstallQtSynchronize(const std::function<void(std::exception_ptr)>& onError) {
    platform::SetMainThreadWakeup([onError] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [onError] {
                // An exception must not escape into Qt's event loop.
                try {
                    platform::CheckSynchronize();
                } catch (...) {
                    if (onError) onError(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace ui
