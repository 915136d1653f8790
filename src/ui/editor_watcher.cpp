#include "editor_watcher.h"

#include <QFileInfo>

namespace ui {

EditorWatcher::EditorWatcher(std::function<void(const std::string& file)> saved, QObject* parent)
    : QObject(parent), saved_(std::move(saved)) {
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &EditorWatcher::Changed);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &EditorWatcher::FolderChanged);
}

void EditorWatcher::Watch(const std::string& file) {
    const QString path = QString::fromStdString(file);
    if (stillness_.count(path) == 0) {
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(kStillMilliseconds);
        connect(timer, &QTimer::timeout, this, [this, path] {
            // Renamed over again since: the watch follows the new file.
            if (!watcher_.files().contains(path) && QFileInfo::exists(path)) watcher_.addPath(path);
            saved_(path.toStdString());
        });
        stillness_[path] = timer;
    }
    watcher_.addPath(path);
    watcher_.addPath(QFileInfo(path).absolutePath());
}

void EditorWatcher::Changed(const QString& file) {
    const auto timer = stillness_.find(file);
    if (timer == stillness_.end()) return;
    // A file replaced by a rename is no longer watched: watch its name again.
    if (!watcher_.files().contains(file) && QFileInfo::exists(file)) watcher_.addPath(file);
    timer->second->start();  // (re)started: the save is taken once the file is still
}

void EditorWatcher::FolderChanged(const QString&) {
    for (const auto& [file, timer] : stillness_) {
        if (!watcher_.files().contains(file) && QFileInfo::exists(file)) {
            watcher_.addPath(file);
            timer->start();
        }
    }
}

}  // namespace ui
