// Paths that reach the window other than through its dialogs: dropped on it,
// or given on the command line. Each lands where the matching browse button
// would put it.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <filesystem>

#include "file_names.h"
#include "main_form.h"
#include "platform/directory_listing.h"
#include "qt_text.h"

using ui::Q;

namespace {

// The first local file or folder the drag carries; empty when none.
std::string DroppedPath(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) return {};
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile()) return url.toLocalFile().toStdString();
    }
    return {};
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(platform::PathFromUtf8(path), error);
}

}  // namespace

void TMainForm::OpenWorkDirectory(const std::string& folder) {
    picturePage->fsComboEdit3->setText(Q(folder));
    buildPage->fsComboEdit5->setText(Q(folder));
    PageControl1->setCurrentWidget(TabSheet2);
    picturePage->fsBitBtn2Click(picturePage->fsBitBtn2);
}

void TMainForm::TakeCommandLinePath(const std::string& path) {
    if (IsFolder(path)) {
        OpenWorkDirectory(path);
    } else {
        unpackPage->TakeFirmwareFile(path);
    }
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPath(event->mimeData()).empty()) event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event) {
    const std::string path = DroppedPath(event->mimeData());
    if (path.empty()) return;
    event->acceptProposedAction();
    const QPoint at = event->position().toPoint();
    Guarded([&] { TakeDroppedPath(path, at); });
}

// Page 1 takes a firmware file; pages 2 and 3 a work directory (page 2
// opens it); a picture file dropped on Image2 is loaded as the replacement.
void TMainForm::TakeDroppedPath(const std::string& path, QPoint at) {
    QWidget* page = PageControl1->currentWidget();
    TImage* replacement = picturePage->Image2;
    if (page == TabSheet1 && !IsFolder(path)) {
        unpackPage->TakeFirmwareFile(path);
    } else if (page == TabSheet2 && IsFolder(path)) {
        OpenWorkDirectory(path);
    } else if (page == TabSheet2 && replacement->rect().contains(replacement->mapFrom(this, at))) {
        picturePage->LoadReplacementFile(path);
    } else if (page == TabSheet3 && IsFolder(path)) {
        picturePage->fsComboEdit3->setText(Q(path));
        buildPage->fsComboEdit5->setText(Q(path));
    }
}
