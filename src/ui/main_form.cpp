// The window: its tabs, the three pages on them, and what the window does
// for all of them.
#include "main_form.h"

#include <QCloseEvent>

#include "control_layout.h"
#include "error_box.h"
#include "qt_dialogs.h"
#include "qt_text.h"

using ui::Place;
using ui::Q;

TMainForm::TMainForm(ui::Dialogs* dialogs) : QWidget(nullptr) {
    if (dialogs == nullptr) {
        ownDialogs_ = std::make_unique<ui::QtDialogs>(this);
        dialogs = ownDialogs_.get();
    }
    dialogs_ = dialogs;

    setObjectName("MainForm");
    setWindowTitle(Q(ui::kApplicationTitle));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(601, 196);
    setAcceptDrops(true);
    move(286, 238);

    PageControl1 = Place(new QTabWidget(this), "PageControl1", 0, 0, 601, 196);
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName("TabSheet1");
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName("TabSheet2");
    TabSheet3 = new QWidget;
    TabSheet3->setObjectName("TabSheet3");
    PageControl1->addTab(TabSheet1, Q("1. Распаковка bin'а"));
    PageControl1->addTab(TabSheet2, Q("2. Замена картинок"));
    PageControl1->addTab(TabSheet3, Q("3. Сборка bin'а"));
    PageControl1->setCurrentWidget(TabSheet1);
    Panel1 = Place(new QLabel(Q("c100pic"), this), "Panel1", 525, 2, 75, 16);
    Panel1->setAlignment(Qt::AlignCenter);
    Panel1->setEnabled(false);
    // Page 2's status line, in the free strip of the tab row.
    auto* pictureStatus = Place(new QLabel(this), "PictureStatus", 340, 3, 183, 14);
    pictureStatus->hide();
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this, pictureStatus] { pictureStatus->setVisible(PageControl1->currentWidget() == TabSheet2); });

    // Page 3 first: page 2's folder is followed by its folder field, and
    // page 1 fills in the fields of both.
    buildPage = std::make_unique<ui::BuildPage>(TabSheet3, *dialogs_);
    picturePage = std::make_unique<ui::PicturePage>(TabSheet2, pictureStatus, buildPage->fsComboEdit5, *dialogs_,
                                                    [this] { PageControl1->setCurrentWidget(TabSheet2); });
    unpackPage = std::make_unique<ui::UnpackPage>(
        TabSheet1, *dialogs_,
        ui::ProposedFields{picturePage->fsComboEdit3, buildPage->fsComboEdit5, buildPage->fsComboEdit4},
        [this](const std::string& folder) { picturePage->UnpackedInto(folder); });
}

// The unpack page goes first: a running job is stopped and waited for
// before anything it could reach is released.
TMainForm::~TMainForm() {
    unpackPage.reset();
    picturePage.reset();
    buildPage.reset();
}

void TMainForm::Guarded(const std::function<void()>& handler) { ui::RunGuarded(*dialogs_, handler); }

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Guarded([this] { FormShow(this); });
}

void TMainForm::FormShow(QObject*) {
    unpackPage->FormShow();
    picturePage->FormShow();
}

void TMainForm::closeEvent(QCloseEvent* event) {
    SaveSettings();
    if (picturePage->Gallery) picturePage->Gallery->close();
    unpackPage->DetachFromJob();
    if (unpackPage->RepackThread) unpackPage->RepackThread->StopAndWait();
    event->accept();
}
