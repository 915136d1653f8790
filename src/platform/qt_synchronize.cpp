/*
 * Has each main-thread wakeup post a queued call to the application object, so CheckSynchronize
 * runs from that object's event loop.
 */
#include "qt_synchronize.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "worker_thread.h"

namespace platform {

void InstallQtSynchronize(const std::function<void(std::exception_ptr)>& onError) {
    SetMainThreadWakeup([onError] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [onError] {
                try {
                    CheckSynchronize();
                } catch (...) {
                    // Caught here so that no exception passes into Qt's event loop; with an empty
                    // onError it is dropped.
                    if (onError) onError(std::current_exception());
                }
            },
            Qt::QueuedConnection);
    });
}

}  // namespace platform
