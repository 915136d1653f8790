#include "gallery_model.h"

#include <QBrush>
#include <QColor>
#include <QMetaObject>
#include <QPointer>
#include <QSize>

namespace ui {
namespace {

constexpr std::size_t kMostThumbnails = 4096;  // about 64 MB at most
const QColor kGrey(128, 128, 128);
const QColor kReplacedBackground(255, 236, 160);

QString KindText(GalleryModel::Kind kind) {
    switch (kind) {
        case GalleryModel::Kind::kRaw: return QStringLiteral(" bin");
        case GalleryModel::Kind::kNone: return QStringLiteral(" —");
        default: return {};
    }
}

}  // namespace

GalleryModel::GalleryModel(std::vector<std::filesystem::path> pictureFiles, std::vector<Kind> kinds, QObject* parent)
    : QAbstractListModel(parent), pictureFiles_(std::move(pictureFiles)), kinds_(std::move(kinds)) {
    // Thumbnails come back on the decoder's thread and are stored on this
    // one; a result that arrives after the model is gone is dropped.
    decoder_ = std::make_unique<ThumbnailDecoder>(
        [this](int index) { return pictureFiles_[static_cast<std::size_t>(index)]; }, kThumbnailSide,
        [this](int index, unsigned version, QImage thumbnail) {
            QMetaObject::invokeMethod(
                this,
                [this, index, version, thumbnail = std::move(thumbnail)]() mutable {
                    Store(index, version, std::move(thumbnail));
                },
                Qt::QueuedConnection);
        });
}

GalleryModel::~GalleryModel() { decoder_.reset(); }

int GalleryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kinds_.size());
}

QVariant GalleryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const int row = index.row();
    const Kind kind = kinds_[static_cast<std::size_t>(row)];
    const bool replaced = replaced_.count(row) > 0;
    switch (role) {
        case Qt::DisplayRole:
            return QString::number(row) + KindText(kind) + (replaced ? QStringLiteral(" *") : QString());
        case Qt::DecorationRole: {
            if (kind != Kind::kPicture) return {};
            const auto found = thumbnails_.find(row);
            if (found != thumbnails_.end()) return found->second;
            decoder_->Request(row, VersionOf(row));
            return {};
        }
        case Qt::ForegroundRole: return kind == Kind::kPicture ? QVariant() : QVariant(QBrush(kGrey));
        case Qt::BackgroundRole: return replaced ? QVariant(QBrush(kReplacedBackground)) : QVariant();
        case Qt::ToolTipRole: return replaced ? QStringLiteral("Заменена в этом сеансе") : QVariant();
        // Every cell the same, whether its thumbnail is in yet or not.
        case Qt::SizeHintRole: return QSize(kThumbnailSide + 8, kThumbnailSide + 20);
        case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignBottom);
        default: return {};
    }
}

// A thumbnail decoded from the file as it was before a replacement is dropped.
void GalleryModel::Store(int index, unsigned version, QImage thumbnail) {
    if (version != VersionOf(index)) return;
    if (thumbnails_.emplace(index, std::move(thumbnail)).second) storedOrder_.push_back(index);
    while (storedOrder_.size() > kMostThumbnails) {
        thumbnails_.erase(storedOrder_.front());
        storedOrder_.pop_front();
    }
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

unsigned GalleryModel::VersionOf(int index) const {
    const auto found = replaced_.find(index);
    return found == replaced_.end() ? 0 : found->second;
}

void GalleryModel::MarkReplaced(int index) {
    if (index < 0 || index >= rowCount()) return;
    ++replaced_[index];
    thumbnails_.erase(index);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

}  // namespace ui
