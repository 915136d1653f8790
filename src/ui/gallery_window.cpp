/*
 * Builds the gallery window, a filtered grid of thumbnails beside a zoomed preview, and turns its
 * buttons, keys and selection into calls of the GalleryActions callbacks. ShowEntries hands the
 * window a new model, which it owns and the view only points to. The filter hides rows in the view
 * and leaves the model alone, so row numbers remain entry indices. It is applied again when the
 * choice, the sizes, the model or an entry's marks change, and rowsHidden_ saves the pass when
 * there is nothing to hide or bring back.
 */
#include "gallery_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "qt_text.h"

namespace ui {
namespace {

// 64 + 16 = 80 pixels wide, and 64 + 24 = 88 high below.
constexpr int kCellWidth = GalleryModel::kThumbnailSide + 16;
constexpr int kCellHeight = GalleryModel::kThumbnailSide + 24;  // and a line for the index

// The filter's fixed choices; the sizes follow them.
constexpr int kEveryEntry = 0;
// These values are positions in the combo box and must match the order in which FillSizeChoices
// adds the items. Position 3, the first after the fixed choices, stands for sizeChoices_[0].
constexpr int kReplacedEntries = 1;
constexpr int kDifferentEntries = 2;
constexpr int kFixedChoices = 3;

}  // namespace

TGalleryWindow::TGalleryWindow(GalleryActions actions)
    : QWidget(nullptr, Qt::Window),
      actions_(std::move(actions)),
      view_(new QListView(this)),
      compareButton_(new QPushButton(ui::Q("Сравнить с…"), this)),
      savePackButton_(new QPushButton(ui::Q("Сохранить набор…"), this)),
      applyPackButton_(new QPushButton(ui::Q("Применить набор…"), this)),
      editButton_(new QPushButton(ui::Q("Открыть в редакторе"), this)),
      chooseEditorButton_(new QPushButton(ui::Q("Редактор картинок…"), this)),
      exportButton_(new QPushButton(ui::Q("Выгрузить все…"), this)),
      importButton_(new QPushButton(ui::Q("Загрузить папку…"), this)),
      progress_(new QProgressBar(this)),
      report_(new QPlainTextEdit(this)),
      status_(new QLabel(this)),
      pixelLine_(new QLabel(this)),
      filter_(new QComboBox(this)),
      preview_(new PicturePreview([this](const std::string& text) { pixelLine_->setText(ui::Q(text)); })) {
    // `preview_` is created without a parent; the scroll area below takes ownership of it in
    // setWidget.
    setObjectName("GalleryWindow");
    setWindowTitle(ui::Q("Все картинки"));
    // Room for 8 by 5 cells and the side column: 8 * 80 + 2 * 64 + 80 = 848 wide, 5 * 88 + 50 =
    // 490 high.
    resize(8 * kCellWidth + 2 * GalleryModel::kThumbnailSide + 80, 5 * kCellHeight + 50);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 4, 4, 0);
    const std::pair<QPushButton*, std::function<void()>*> commands[] = {
        {compareButton_, &actions_.onCompare},           {savePackButton_, &actions_.onSavePack},
        {applyPackButton_, &actions_.onApplyPack},       {editButton_, &actions_.onEdit},
        {chooseEditorButton_, &actions_.onChooseEditor}, {exportButton_, &actions_.onExportAll},
        {importButton_, &actions_.onImportFolder}};
    for (const auto& command : commands) {
        // Copied out of the pair because the array ends with the constructor. The pointer itself
        // leads into actions_, which lives as long as the window, and an empty callback is skipped
        // at click time.
        std::function<void()>* action = command.second;
        buttons->addWidget(command.first);
        connect(command.first, &QPushButton::clicked, this, [action] {
            if (*action) (*action)();
        });
    }
    buttons->addStretch();
    buttons->addWidget(new QLabel(ui::Q("Показать:"), this));
    filter_->setObjectName("GalleryFilter");
    buttons->addWidget(filter_);
    FillSizeChoices();
    connect(filter_, &QComboBox::currentIndexChanged, this, [this] { ApplyFilter(); });
    layout->addLayout(buttons);
    // The grid, and beside it the close look at the current entry.
    auto* work = new QHBoxLayout;
    work->addWidget(view_, 1);
    auto* look = new QVBoxLayout;
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(preview_);
    scroll->setMinimumWidth(2 * GalleryModel::kThumbnailSide + 40);
    look->addWidget(scroll, 1);
    pixelLine_->setObjectName("GalleryPixel");
    pixelLine_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    look->addWidget(pixelLine_);
    work->addLayout(look);
    layout->addLayout(work, 1);
    progress_->setObjectName("GalleryProgress");
    progress_->hide();
    layout->addWidget(progress_);
    report_->setObjectName("GalleryReport");
    report_->setReadOnly(true);
    report_->setMaximumHeight(120);
    report_->hide();
    layout->addWidget(report_);
    status_->setObjectName("GalleryStatus");
    status_->setContentsMargins(4, 0, 4, 4);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(status_);
    // A grid of fixed cells: only the rows in view are asked for, whatever the count.
    view_->setViewMode(QListView::IconMode);
    view_->setMovement(QListView::Static);
    view_->setResizeMode(QListView::Adjust);
    view_->setUniformItemSizes(true);
    view_->setGridSize(QSize(kCellWidth, kCellHeight));
    view_->setIconSize(QSize(GalleryModel::kThumbnailSide, GalleryModel::kThumbnailSide));
    view_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Also fires for a click on the entry that is already current, which currentChanged does not
    // report. A click on another entry reaches onChosen both ways, with the same index. This
    // connection belongs to the view and outlives a change of model.
    connect(view_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (actions_.onChosen && index.isValid()) actions_.onChosen(index.row());
    });
}

void TGalleryWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // close() leads to closeEvent, so Esc reports onClosed just as the title bar's button
        // does.
        close();
        return;
    }
    if (event->modifiers().testFlag(Qt::ControlModifier)) {
        switch (event->key()) {
            case Qt::Key_E:
                if (actions_.onEdit) actions_.onEdit();
                return;
            case Qt::Key_Plus:
            // Ctrl with "=" counts as plus, since many layouts have "+" on that key only with
            // Shift.
            case Qt::Key_Equal: preview_->SetZoom(preview_->zoom() + 1); return;
            case Qt::Key_Minus: preview_->SetZoom(preview_->zoom() - 1); return;
            case Qt::Key_0: preview_->SetZoom(PicturePreview::kLeastZoom); return;
            default: break;
        }
    }
    QWidget::keyPressEvent(event);
}

void TGalleryWindow::closeEvent(QCloseEvent* event) {
    if (actions_.onClosed) actions_.onClosed();
    QWidget::closeEvent(event);
}

void TGalleryWindow::ShowStatus(const std::string& text) { status_->setText(ui::Q(text)); }

void TGalleryWindow::ShowReport(const std::vector<std::string>& lines) {
    // Replaces the previous report, and the box then stays visible.
    QStringList text;
    for (const std::string& line : lines) text << ui::Q(line);
    report_->setPlainText(text.join('\n'));
    report_->show();
}

void TGalleryWindow::ShowEntry(int index) {
    // An index outside the model is ignored. Moving to another entry raises currentChanged and so
    // onChosen; calling this again with the current index changes nothing, so a handler that calls
    // back here doesn't loop.
    if (model_ != nullptr && index >= 0 && index < model_->rowCount()) view_->setCurrentIndex(model_->index(index));
}

void TGalleryWindow::ShowEntries(const std::string& workDir, std::unique_ptr<GalleryModel> model) {
    status_->clear();
    // The view must get the new model before the assignment below destroys the old one. setModel
    // also creates a new selection model, which is why currentChanged is connected anew at the
    // end, while the connections to the old model go with it.
    view_->setModel(model.get());
    model_ = std::move(model);
    workDir_ = workDir;
    rowsHidden_ = false;  // the view forgets what it hid with the old model
    // A mark set or cleared may show or hide an entry.
    connect(model_.get(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An empty role list means that anything may have changed. Marks are recognised by
                // the background role, so a change that names only other roles, such as a
                // thumbnail's, doesn't cost a pass over all rows.
                const bool marks = roles.isEmpty() || roles.contains(Qt::BackgroundRole);
                if (marks && filter_->currentIndex() != kEveryEntry) ApplyFilter();
            });
    ApplyFilter();
    // Moving through the grid with the keys shows each entry, as a click does.
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (actions_.onChosen && current.isValid()) actions_.onChosen(current.row());
            });
}

void TGalleryWindow::SetEntrySizes(std::vector<QSize> sizes) {
    sizes_ = std::move(sizes);
    FillSizeChoices();
    // Needed explicitly, because FillSizeChoices changes the combo box with its signals blocked.
    ApplyFilter();
}

void TGalleryWindow::FillSizeChoices() {
    // The map orders sizes by width, then height, and the stable sort keeps that order among equal
    // counts: 3×1, 2×2, 2×2, 1×5 are listed as 2×2 (2), 1×5 (1), 3×1 (1).
    std::map<std::pair<int, int>, int> counts;
    for (const QSize& size : sizes_) ++counts[{size.width(), size.height()}];
    std::vector<std::pair<int, QSize>> bySize;
    bySize.reserve(counts.size());
    for (const auto& [size, count] : counts) bySize.push_back({count, QSize(size.first, size.second)});
    std::stable_sort(bySize.begin(), bySize.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // clear() and addItem() move the current index; unblocked, each move would run ApplyFilter on
    // a half-filled list. The block lasts until the function returns.
    const QSignalBlocker quiet(filter_);
    const int chosen = filter_->currentIndex();
    filter_->clear();
    filter_->addItems({ui::Q("все записи"), ui::Q("изменённые в этом сеансе"), ui::Q("отличающиеся от сравниваемого")});
    sizeChoices_.clear();
    for (const auto& [count, size] : bySize) {
        filter_->addItem(QString("%1×%2 (%3)").arg(size.width()).arg(size.height()).arg(count));
        // Filled in step with the combo box, so item 3 + i is sizeChoices_[i].
        sizeChoices_.push_back(size);
    }
    // A fixed choice survives the refill, but a size goes back to all entries, as its position may
    // now mean another size: 2 stays 2, 4 becomes 0. The first call finds -1 in the empty box and
    // also gives 0.
    filter_->setCurrentIndex(chosen >= 0 && chosen < kFixedChoices ? chosen : kEveryEntry);
}

bool TGalleryWindow::IsEntryShown(int index) const {
    const int choice = filter_->currentIndex();
    switch (choice) {
        case kEveryEntry: return true;
        case kReplacedEntries: return model_ != nullptr && model_->IsMarkedReplaced(index);
        case kDifferentEntries: return model_ != nullptr && model_->IsMarkedDifferent(index);
        default: {
            // Choice 4 gives sizeChoices_[1]. A choice of -1 wraps to a huge value and fails the
            // bound check, as does an index without a known size; such entries count as not shown.
            const auto size = static_cast<std::size_t>(choice - kFixedChoices);
            return size < sizeChoices_.size() && static_cast<std::size_t>(index) < sizes_.size() &&
                   sizes_[static_cast<std::size_t>(index)] == sizeChoices_[size];
        }
    }
}

void TGalleryWindow::ApplyFilter() {
    if (model_ == nullptr) return;
    // Every entry shown and none hidden: nothing to do (a new model hides none).
    if (filter_->currentIndex() == kEveryEntry && !rowsHidden_) return;
    // Worked out again over every row, so rows hidden by the former choice come back. Returning to
    // all entries takes one full pass that leaves the flag false, and later calls stop above.
    rowsHidden_ = false;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const bool hidden = !IsEntryShown(row);
        view_->setRowHidden(row, hidden);
        rowsHidden_ = rowsHidden_ || hidden;
    }
}

}  // namespace ui
