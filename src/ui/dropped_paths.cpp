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

void TMainForm::TakeFirmwareFile(const std::string& firmware) {
    fsComboEdit1->setText(Q(firmware));
    // The work directory is proposed beside the firmware file, named after it:
    // "D:\fw\second.bin" gives "D:\fw\second".
    fsComboEdit2->setText(Q(ui::WithoutExtension(firmware)));
    fsComboEdit3->setText(fsComboEdit2->text());
    fsComboEdit4->setText(Q(firmware));
}

void TMainForm::OpenWorkDirectory(const std::string& folder) {
    fsComboEdit3->setText(Q(folder));
    fsComboEdit5->setText(Q(folder));
    PageControl1->setCurrentWidget(TabSheet2);
    fsBitBtn2Click(fsBitBtn2);
}

void TMainForm::TakeCommandLinePath(const std::string& path) {
    if (IsFolder(path)) {
        OpenWorkDirectory(path);
    } else {
        TakeFirmwareFile(path);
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
    if (page == TabSheet1 && !IsFolder(path)) {
        TakeFirmwareFile(path);
    } else if (page == TabSheet2 && IsFolder(path)) {
        OpenWorkDirectory(path);
    } else if (page == TabSheet2 && Image2->rect().contains(Image2->mapFrom(this, at))) {
        LoadReplacementFile(path);
    } else if (page == TabSheet3 && IsFolder(path)) {
        fsComboEdit3->setText(Q(path));
        fsComboEdit5->setText(Q(path));
    }
}
