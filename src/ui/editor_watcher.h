#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <string>

namespace ui {

// Watches the files handed to an editor and reports each save once the
// file has been still for kStillMilliseconds: an editor writes in several
// steps, and many save by writing another file and renaming it over the
// old one, after which the watch is set on the new file again (the folder
// is watched as well, for the moment the name is missing).
class EditorWatcher : public QObject {
public:
    static constexpr int kStillMilliseconds = 300;

    // `saved` receives the path of a file that was saved.
    explicit EditorWatcher(std::function<void(const std::string& file)> saved, QObject* parent = nullptr);

    void Watch(const std::string& file);

private:
    void Changed(const QString& file);
    void FolderChanged(const QString& folder);

    std::function<void(const std::string&)> saved_;
    QFileSystemWatcher watcher_;
    std::map<QString, QTimer*> stillness_;  // one per watched file, owned by this object
};

}  // namespace ui
