/*
 * Turns two plain settings structures into Qt dialogs: one asks for a pack's name and author, the
 * other shows what applying a pack would change. Each constructor fills a picture list, wires the
 * buttons to accept or reject, and stacks the parts in one layout that takes ownership of them.
 * The settings are read during construction and not kept, so typed values come back through a
 * separate read after the dialog ends. Both lists get their thumbnails from the same helper, and
 * the apply dialog joins two of them into one icon.
 */
#include "pack_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "qt_text.h"
#include "thumbnail_decoder.h"

namespace ui {
namespace {

// Room between the two squares of a pair. With 64-pixel squares the arrow runs from x = 68 to 84,
// and the second square starts at 88.
constexpr int kArrowWidth = 24;

// `picture` centred in a square of kPackThumbnailSide at `left`.
void DrawThumbnail(QPainter& painter, int left, const codec::DecodedPicture& picture) {
    // Both offsets are half the space left over: a 40x64 thumbnail is drawn 12 pixels in from
    // `left` and at the top edge.
    const QImage thumbnail = ThumbnailImage(picture, kPackThumbnailSide);
    painter.drawImage(left + (kPackThumbnailSide - thumbnail.width()) / 2,
                      (kPackThumbnailSide - thumbnail.height()) / 2, thumbnail);
}

// Made without a parent; the layout it is added to gives it one.
QLabel* WrappedLabel(const std::string& text) {
    auto* label = new QLabel(Q(text));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Setup shared by both dialogs: the pictures are there to be looked at, so they can be neither
// selected nor moved, and they are laid out again when the window is resized.
QListWidget* PictureList(QListView::ViewMode mode, QSize iconSize) {
    auto* list = new QListWidget;
    list->setViewMode(mode);
    list->setIconSize(iconSize);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setUniformItemSizes(true);
    return list;
}

}  // namespace

// The image is always two squares and the gap, 152x64, so a missing side leaves its place blank
// and the other picture stays in its column.
QImage PairImage(const codec::DecodedPicture* replaced, const codec::DecodedPicture* picture) {
    QImage image(2 * kPackThumbnailSide + kArrowWidth, kPackThumbnailSide, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, and the parts not drawn on must show the list behind
    // them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (replaced != nullptr) {
        DrawThumbnail(painter, 0, *replaced);
        // A plain arrow of lines, from the old picture to the new one.
        const int middle = kPackThumbnailSide / 2, from = kPackThumbnailSide + 4;
        const int to = kPackThumbnailSide + kArrowWidth - 4;
        painter.setPen(QPen(Qt::darkGray, 2));
        painter.drawLine(from, middle, to, middle);
        painter.drawLine(to - 6, middle - 5, to, middle);
        painter.drawLine(to - 6, middle + 5, to, middle);
    }
    if (picture != nullptr) DrawThumbnail(painter, kPackThumbnailSide + kArrowWidth, *picture);
    return image;
}

PackDetailsWindow::PackDetailsWindow(const PackDetailsDialog& dialog, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q("Сохранить набор картинок"));
    pictures_ = PictureList(QListView::IconMode, {kPackThumbnailSide, kPackThumbnailSide});
    // The grid cell is 88x88, which leaves 24 pixels beyond the icon for the caption and spacing.
    pictures_->setGridSize({kPackThumbnailSide + 24, kPackThumbnailSide + 24});
    for (const PackDialogPicture& shown : dialog.pictures) {
        // Constructing the item with the list as its parent also appends it; the list then owns
        // it.
        auto* item = new QListWidgetItem(Q(shown.caption), pictures_);
        if (shown.picture) item->setIcon(QPixmap::fromImage(ThumbnailImage(*shown.picture, kPackThumbnailSide)));
    }
    name_ = new QLineEdit(Q(dialog.name));
    author_ = new QLineEdit(Q(dialog.author));
    auto* fields = new QFormLayout;
    fields->addRow(Q("Название набора:"), name_);
    fields->addRow(Q("Автор:"), author_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Relabelling the standard OK button keeps its accept role, so it still ends the dialog
    // through `accepted`.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(Q("Сохранить…"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(dialog.heading));
    layout->addWidget(pictures_, 1);
    layout->addLayout(fields);
    layout->addWidget(buttons);
    resize(560, 420);
    name_->setFocus();
}

// Overwrites just the name and author; the rest of `dialog` stays as it was. A field of nothing
// but spaces comes back as an empty string.
void PackDetailsWindow::ReadInto(PackDetailsDialog& dialog) const {
    dialog.name = name_->text().trimmed().toStdString();
    dialog.author = author_->text().trimmed().toStdString();
}

ApplyPackWindow::ApplyPackWindow(const ApplyPackDialog& dialog, QWidget* parent) : QDialog(parent) {
    setWindowTitle(Q(dialog.title));
    pictures_ = PictureList(QListView::ListMode, {2 * kPackThumbnailSide + kArrowWidth, kPackThumbnailSide});
    pictures_->setSpacing(2);
    for (const PackDialogPicture& shown : dialog.pictures) {
        auto* item = new QListWidgetItem(Q(shown.caption), pictures_);
        // One side is enough for an icon; PairImage takes null for the other. With neither, the
        // line is caption only.
        if (shown.picture || shown.replaced) {
            item->setIcon(QPixmap::fromImage(PairImage(shown.replaced.get(), shown.picture.get())));
        }
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
    // AcceptRole is what makes this custom button emit `accepted`.
    apply_ = buttons->addButton(Q("Применить"), QDialogButtonBox::AcceptRole);
    apply_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(WrappedLabel(dialog.heading));
    layout->addWidget(pictures_, 1);
    if (!dialog.notes.empty()) {
        // Read-only text, so that the reasons can be copied.
        auto* notes = new QPlainTextEdit(Q(dialog.notes));
        notes->setReadOnly(true);
        // The height limit leaves the spare space to the picture list, which has the stretch.
        notes->setMaximumHeight(90);
        layout->addWidget(notes);
    }
    layout->addWidget(WrappedLabel(dialog.question));
    layout->addWidget(buttons);
    resize(560, 460);
    apply_->setFocus();
}

}  // namespace ui
