#include "gallery_model.h"

#include <QBrush>
#include <QColor>
#include <QLinearGradient>
#include <QMetaObject>
#include <QPainter>
#include <QPointer>
#include <QSize>
#include <QStringList>

namespace ui {
namespace {

constexpr std::size_t kMostThumbnails = 4096;  // about 64 MB at most
const QColor kGrey(128, 128, 128);
const QColor kReplacedBackground(255, 236, 160);
const QColor kDifferentBackground(200, 225, 255);

// Replaced in this run and different from the compared folder: the cell
// half in each colour, left and right, so that neither mark hides the other.
QBrush BothMarks() {
    QLinearGradient halves(0, 0, 1, 0);
    halves.setCoordinateMode(QGradient::ObjectBoundingMode);
    halves.setColorAt(0, kReplacedBackground);
    halves.setColorAt(0.5, kReplacedBackground);
    halves.setColorAt(0.5001, kDifferentBackground);
    halves.setColorAt(1, kDifferentBackground);
    return QBrush(halves);
}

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
                this, [this, index, version, thumbnail = std::move(thumbnail)] { Store(index, version, thumbnail); },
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
    const bool replaced = marked_.count(row) > 0;
    const bool different = different_.count(row) > 0;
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
        case Qt::BackgroundRole:
            if (replaced && different) return BothMarks();
            if (replaced) return QBrush(kReplacedBackground);
            return different ? QVariant(QBrush(kDifferentBackground)) : QVariant();
        case Qt::ToolTipRole: {
            QStringList marks;
            if (replaced) marks << QStringLiteral("Заменена в этом сеансе");
            if (different) marks << QString::fromUtf8("Отличается от " + differentFrom_);
            return marks.isEmpty() ? QVariant() : QVariant(marks.join(QStringLiteral("; ")));
        }
        // Every cell the same, whether its thumbnail is in yet or not.
        case Qt::SizeHintRole: return QSize(kThumbnailSide + 8, kThumbnailSide + 20);
        case Qt::TextAlignmentRole: return int(Qt::AlignHCenter | Qt::AlignBottom);
        default: return {};
    }
}

// A thumbnail decoded from the file as it was before a replacement is
// dropped. Each is kept at the bottom centre of a square of the full size,
// so that it stands right above its number whatever its own size.
void GalleryModel::Store(int index, unsigned version, const QImage& thumbnail) {
    if (version != VersionOf(index)) return;
    QImage cell(kThumbnailSide, kThumbnailSide, QImage::Format_ARGB32_Premultiplied);
    cell.fill(Qt::transparent);
    QPainter painter(&cell);
    painter.drawImage((kThumbnailSide - thumbnail.width()) / 2, kThumbnailSide - thumbnail.height(), thumbnail);
    painter.end();
    if (thumbnails_.emplace(index, std::move(cell)).second) storedOrder_.push_back(index);
    while (storedOrder_.size() > kMostThumbnails) {
        thumbnails_.erase(storedOrder_.front());
        storedOrder_.pop_front();
    }
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed, {Qt::DecorationRole});
}

unsigned GalleryModel::VersionOf(int index) const {
    const auto found = versions_.find(index);
    return found == versions_.end() ? 0 : found->second;
}

void GalleryModel::MarkReplaced(int index) {
    if (index < 0 || index >= rowCount()) return;
    marked_.insert(index);
    Changed(index);
}

void GalleryModel::MarkDifferent(const std::vector<int>& indices, const std::string& other) {
    different_ = std::unordered_set<int>(indices.begin(), indices.end());
    differentFrom_ = other;
    if (rowCount() > 0)
        emit dataChanged(this->index(0), this->index(rowCount() - 1), {Qt::BackgroundRole, Qt::ToolTipRole});
}

void GalleryModel::ClearMark(int index) {
    if (index < 0 || index >= rowCount()) return;
    marked_.erase(index);
    Changed(index);
}

// The entry's file changed: a thumbnail on its way from the old one is
// dropped, and a new one decoded when next shown.
void GalleryModel::Changed(int index) {
    ++versions_[index];
    thumbnails_.erase(index);
    const QModelIndex changed = this->index(index);
    emit dataChanged(changed, changed);
}

}  // namespace ui
