#include "gallery_window.h"

#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "qt_text.h"

namespace ui {
namespace {

constexpr int kCellWidth = GalleryModel::kThumbnailSide + 16;
constexpr int kCellHeight = GalleryModel::kThumbnailSide + 24;  // and a line for the index

}  // namespace

TGalleryWindow::TGalleryWindow(std::function<void(int)> onChosen)
    : QWidget(nullptr, Qt::Window), onChosen_(std::move(onChosen)), view_(new QListView(this)) {
    setObjectName("GalleryWindow");
    setWindowTitle(ui::Q("Все картинки"));
    resize(8 * kCellWidth + 40, 5 * kCellHeight + 20);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // A grid of fixed cells: only the rows in view are asked for, whatever the count.
    view_->setViewMode(QListView::IconMode);
    view_->setMovement(QListView::Static);
    view_->setResizeMode(QListView::Adjust);
    view_->setUniformItemSizes(true);
    view_->setGridSize(QSize(kCellWidth, kCellHeight));
    view_->setIconSize(QSize(GalleryModel::kThumbnailSide, GalleryModel::kThumbnailSide));
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (onChosen_ && index.isValid()) onChosen_(index.row());
    });
}

void TGalleryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TGalleryWindow::ShowEntry(int index) {
    if (model_ != nullptr && index >= 0 && index < model_->rowCount()) view_->setCurrentIndex(model_->index(index));
}

void TGalleryWindow::ShowEntries(const std::string& workDir, std::unique_ptr<GalleryModel> model) {
    view_->setModel(model.get());
    model_ = std::move(model);
    workDir_ = workDir;
    // Moving through the grid with the keys shows each entry, as a click does.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (onChosen_ && current.isValid()) onChosen_(current.row());
            });
}

}  // namespace ui
