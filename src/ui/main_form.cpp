// The window, its three pages and their controls, as laid out at 96 dpi.
#include "main_form.h"

#include <QCloseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

#include "error_box.h"
#include "qt_dialogs.h"
#include "qt_text.h"

using ui::Q;

namespace {

template <typename Widget>
Widget* Place(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(name);
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* Label(QWidget* page, const char* name, const char* text, int left, int top, int width, int height) {
    return Place(new QLabel(Q(text), page), name, left, top, width, height);
}

QLineEdit* RightAlignedEdit(QWidget* page, const char* name, const char* text, int left, int top, int width) {
    auto* edit = Place(new QLineEdit(Q(text), page), name, left, top, width, 21);
    edit->setAlignment(Qt::AlignRight);
    return edit;
}

QFrame* SunkenBevel(QWidget* page, const char* name, int left, int top) {
    auto* bevel = Place(new QFrame(page), name, left, top, 130, 130);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return bevel;
}

QToolButton* SpeedButton(QWidget* page, const char* name, const char* hint, QStyle::StandardPixmap glyph, int left,
                         int top) {
    auto* button = Place(new QToolButton(page), name, left, top, 24, 22);
    button->setAutoRaise(true);
    button->setIcon(page->style()->standardIcon(glyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(Q(hint));
    button->setFocusPolicy(Qt::NoFocus);  // tool buttons are clicked, not tabbed to
    return button;
}

// List rows 13 pixels apart, whatever the font and style.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), TMainForm::kListItemHeight};
    }
};

}  // namespace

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
    PictureStatus = Place(new QLabel(this), "PictureStatus", 340, 3, 183, 14);
    PictureStatus->hide();
    connect(PageControl1, &QTabWidget::currentChanged, this,
            [this] { PictureStatus->setVisible(PageControl1->currentWidget() == TabSheet2); });

    CreatePage1();
    CreatePage2();
    CreatePage3();
    SetTabOrders();
    WatchPictureKeys();
    SetUpDialogs();
    ConnectHandlers();
    UpdateControls();
}

// Every enabled state that follows from the shared state, in one place:
// the manual table offset with its radio button; stepping, the
// transparency switch and saving once a work directory is open and its
// current entry is a picture; "<<<" once a replacement is loaded too.
void TMainForm::UpdateControls() {
    fsEdit1->setEnabled(fsRadioButton1->isChecked());
    const bool open = !WorkDir.empty();
    fsEdit3->setEnabled(open);
    ScrollBar1->setEnabled(open);
    fsCheckBox1->setEnabled(open);
    fsSpeedButton2->setEnabled(open && CurrentIsC10);
    fsBitBtn3->setEnabled(open && CurrentIsC10 && ReplacementLoaded);
}

TMainForm::~TMainForm() {
    // Nothing may be released under a running job: stop it and wait.
    DetachFromJob();
    RepackThread.reset();
    Gallery.reset();
}

void TMainForm::CreatePage1() {
    QWidget* page = TabSheet1;
    fsLabel1 = Label(page, "fsLabel1", "Файл прошивки (2-й bin файл):", 5, 10, 156, 13);
    fsComboEdit1 = Place(new TfsComboEdit(page), "fsComboEdit1", 160, 7, 431, 21);
    fsLabel2 = Label(page, "fsLabel2", "Каталог распаковки:", 5, 35, 108, 13);
    fsComboEdit2 = Place(new TfsComboEdit(page), "fsComboEdit2", 115, 32, 476, 21);
    fsLabel3 = Label(page, "fsLabel3", "Адрес таблицы картинок:", 5, 60, 133, 13);
    fsRadioButton1 = Place(new QRadioButton(Q("вручную"), page), "fsRadioButton1", 30, 80, 71, 17);
    fsRadioButton1->setChecked(true);
    fsEdit1 = RightAlignedEdit(page, "fsEdit1", "37CFC8", 95, 79, 56);
    fsRadioButton2 = Place(new QRadioButton(Q("автоматически"), page), "fsRadioButton2", 30, 100, 101, 17);
    fsLabel5 = Label(page, "fsLabel5", "Адрес загрузки bin'а:", 420, 95, 108, 13);
    fsEdit2 = RightAlignedEdit(page, "fsEdit2", "2000000", 530, 92, 61);
    fsBitBtn1 = Place(new QPushButton(Q("Приступить"), page), "fsBitBtn1", 515, 115, 75, 25);
    fsLabel4 = Label(page, "fsLabel4", "status", 5, 130, 30, 13);
    fsLabel4->hide();
    ProgressBar1 = Place(new QProgressBar(page), "ProgressBar1", 3, 145, 586, 17);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->hide();
}

void TMainForm::CreatePage2() {
    QWidget* page = TabSheet2;
    fsLabel6 = Label(page, "fsLabel6", "Каталог распакованного bin'а:", 5, 5, 156, 13);
    fsComboEdit3 = Place(new TfsComboEdit(page), "fsComboEdit3", 160, 2, 363, 21);
    fsBitBtn2 = Place(new QPushButton(Q("Открыть"), page), "fsBitBtn2", 523, 1, 70, 23);
    fsLabel7 = Label(page, "fsLabel7", "Информация о прошивке:", 5, 25, 129, 13);
    fsListBox1 = Place(new QListWidget(page), "fsListBox1", 0, 40, 201, 66);
    fsListBox1->setFocusPolicy(Qt::NoFocus);
    fsListBox1->setItemDelegate(new FixedRowHeight(fsListBox1));
    fsLabel8 = Label(page, "fsLabel8", "Картинка", 5, 106, 49, 13);
    fsCheckBox1 = Place(new QCheckBox(Q("с прозрачностью"), page), "fsCheckBox1", 95, 106, 106, 15);
    fsCheckBox1->setChecked(true);
    fsEdit3 = RightAlignedEdit(page, "fsEdit3", "0", 75, 124, 56);
    Image4 = Place(new TImage(page), "Image4", 180, 121, 21, 21);
    Image4->setToolTip(Q("Цвет прозрачности"));
    ScrollBar1 = Place(new QScrollBar(Qt::Horizontal, page), "ScrollBar1", 5, 150, 196, 17);
    // A thumb of fixed size (no page size), a click beside it moves by 10.
    ScrollBar1->setPageStep(0);
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    connect(ScrollBar1, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderPageStepAdd)
            ScrollBar1->setSliderPosition(ScrollBar1->sliderPosition() + kLargeChange);
        if (action == QAbstractSlider::SliderPageStepSub)
            ScrollBar1->setSliderPosition(ScrollBar1->sliderPosition() - kLargeChange);
    });
    Bevel1 = SunkenBevel(page, "Bevel1", 205, 34);
    Image1 = Place(new TImage(page), "Image1", 206, 35, 128, 128);
    // A click on a picture takes the focus off the tab bar, so that Left and
    // Right then step through the entries, not the pages (outside the tab chain).
    Image1->setFocusPolicy(Qt::ClickFocus);
    fsListBox2 = Place(new QListWidget(page), "fsListBox2", 335, 34, 64, 46);
    fsListBox2->setFrameShape(QFrame::NoFrame);
    fsListBox2->setStyleSheet("background: palette(window);");
    fsListBox2->setItemDelegate(new FixedRowHeight(fsListBox2));
    fsListBox2->setFocusPolicy(Qt::NoFocus);
    fsListBox2->setEnabled(false);
    fsBitBtn3 = Place(new QPushButton(Q("<<<"), page), "fsBitBtn3", 346, 85, 43, 25);
    fsBitBtn3->setToolTip(Q("Заменить картинку"));
    fsSpeedButton2 = SpeedButton(page, "fsSpeedButton2", "Сохранить картинку", QStyle::SP_DialogSaveButton, 336, 141);
    Bevel2 = SunkenBevel(page, "Bevel2", 399, 34);
    Image2 = Place(new TImage(page), "Image2", 400, 35, 128, 128);
    Image2->setCursor(Qt::CrossCursor);
    Image2->setFocusPolicy(Qt::ClickFocus);
    fsLabel9 = Label(page, "fsLabel9", "<-выберите цвет прозрачно- сти", 530, 36, 61, 55);
    fsLabel9->setWordWrap(true);
    fsLabel9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image3 = Place(new TImage(page), "Image3", 550, 75, 21, 21);
    Image3->setToolTip(Q("Прозрачный цвет"));
    fsSpeedButton1 = SpeedButton(page, "fsSpeedButton1", "Открыть картинку", QStyle::SP_DialogOpenButton, 530, 141);
}

void TMainForm::CreatePage3() {
    QWidget* page = TabSheet3;
    fsLabel11 = Label(page, "fsLabel11", "Каталог распакованного bin'а:", 5, 10, 156, 13);
    fsComboEdit5 = Place(new TfsComboEdit(page), "fsComboEdit5", 160, 7, 431, 21);
    fsLabel10 = Label(page, "fsLabel10", "Новый файл прошивки:", 5, 35, 119, 13);
    fsComboEdit4 = Place(new TfsComboEdit(page), "fsComboEdit4", 125, 32, 466, 21);
    fsBitBtn4 = Place(new QPushButton(Q("Приступить"), page), "fsBitBtn4", 515, 100, 75, 25);
}

void TMainForm::SetTabOrders() {
    for (const std::vector<QWidget*>& order :
         {std::vector<QWidget*>{fsComboEdit1, fsComboEdit2, fsRadioButton1, fsRadioButton2, fsEdit1, fsEdit2,
                                fsBitBtn1},
          std::vector<QWidget*>{fsComboEdit3, fsBitBtn2, fsCheckBox1, fsEdit3, ScrollBar1, fsBitBtn3},
          std::vector<QWidget*>{fsComboEdit5, fsComboEdit4, fsBitBtn4}}) {
        for (std::size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    }
}

void TMainForm::SetUpDialogs() {
    using Kind = ui::FileDialog::Kind;
    const char* firmwareFilter = "Файлы BIN|*.bin";
    OpenDialog1 = {.kind = Kind::kOpen,
                   .title = "Выберите файл прошивки",
                   .filter = firmwareFilter,
                   .defaultExtension = "*.bin",
                   .fileMustExist = true};
    SaveDialog1 = {.kind = Kind::kSave,
                   .title = "Выберите файл прошивки",
                   .filter = firmwareFilter,
                   .defaultExtension = "*.bin",
                   .promptOverwrite = true};
    OpenPictureDialog1 = {.kind = Kind::kOpenPicture,
                          .title = "Выберите картинку",
                          .filter = "All (*.jpg;*.jpeg;*.bmp;*.c10;*.png)|*.jpg;*.jpeg;*.bmp;*.c10;*.png|"
                                    "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                                    "Bitmaps (*.bmp)|*.bmp|Samsung C10 Image (*.c10)|*.c10|PNG Image File (*.png)|*.png"};
    OriginalFirmwareDialog = {.kind = Kind::kOpen,
                              .title = "Исходная прошивка, с которой сравнить картинки",
                              .filter = firmwareFilter,
                              .defaultExtension = "*.bin",
                              .fileMustExist = true};
    const char* packFilter = "Наборы картинок (*.zip)|*.zip";
    PackSaveDialog = {.kind = Kind::kSave,
                      .title = "Сохранить набор картинок",
                      .filter = packFilter,
                      .defaultExtension = "*.zip",
                      .promptOverwrite = true};
    PackOpenDialog = {.kind = Kind::kOpen,
                      .title = "Применить набор картинок",
                      .filter = packFilter,
                      .defaultExtension = "*.zip",
                      .fileMustExist = true};
    SavePictureDialog1 = {.kind = Kind::kSavePicture,
                          .filter = "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|"
                                    "Samsung C10 Image (*.c10)|*.c10|PNG Image File (*.png)|*.png"};
}

void TMainForm::ConnectHandlers() {
    auto bind = [this](auto* control, auto signal, void (TMainForm::*handler)(QObject*)) {
        connect(control, signal, this, [this, control, handler] { Guarded([&] { (this->*handler)(control); }); });
    };
    bind(fsComboEdit1, &TfsComboEdit::buttonClick, &TMainForm::fsComboEdit1ButtonClick);
    bind(fsComboEdit2, &TfsComboEdit::buttonClick, &TMainForm::fsComboEdit2ButtonClick);
    bind(fsRadioButton1, &QRadioButton::clicked, &TMainForm::fsRadioButton1Click);
    bind(fsRadioButton2, &QRadioButton::clicked, &TMainForm::fsRadioButton1Click);
    bind(fsBitBtn1, &QPushButton::clicked, &TMainForm::fsBitBtn1Click);
    bind(fsComboEdit3, &TfsComboEdit::buttonClick, &TMainForm::fsComboEdit3ButtonClick);
    connect(fsComboEdit3->lineEdit(), &QLineEdit::textChanged, this, [this] { Page2FolderTextChanged(); });
    bind(fsBitBtn2, &QPushButton::clicked, &TMainForm::fsBitBtn2Click);
    bind(ScrollBar1, &QScrollBar::valueChanged, &TMainForm::ScrollBar1Change);
    connect(fsEdit3, &QLineEdit::returnPressed, this, [this] { Guarded([this] { fsEdit3KeyPress(fsEdit3, '\r'); }); });
    bind(fsSpeedButton1, &QToolButton::clicked, &TMainForm::fsSpeedButton1Click);
    bind(fsSpeedButton2, &QToolButton::clicked, &TMainForm::fsSpeedButton2Click);
    bind(fsBitBtn3, &QPushButton::clicked, &TMainForm::fsBitBtn3Click);
    bind(fsCheckBox1, &QCheckBox::clicked, &TMainForm::fsCheckBox1Click);
    bind(Image3, &TImage::clicked, &TMainForm::Image3Click);
    bind(Image4, &TImage::clicked, &TMainForm::Image4Click);
    connect(Image1, &TImage::doubleClicked, this, [this] { Guarded([this] { ShowGallery(); }); });
    connect(Image2, &TImage::mouseDown, this,
            [this](Qt::MouseButton button, int x, int y) { Guarded([&] { Image2MouseDown(Image2, button, x, y); }); });
    bind(fsComboEdit4, &TfsComboEdit::buttonClick, &TMainForm::fsComboEdit4ButtonClick);
    bind(fsComboEdit5, &TfsComboEdit::buttonClick, &TMainForm::fsComboEdit5ButtonClick);
    bind(fsBitBtn4, &QPushButton::clicked, &TMainForm::fsBitBtn4Click);
}

void TMainForm::Guarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (...) {
        ui::ShowErrorBox(*dialogs_, std::current_exception());
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    shown_ = true;
    Guarded([this] { FormShow(this); });
}

void TMainForm::FormShow(QObject*) {
    UnpackRunning = false;
    UnpackResult = 0;
    CurrentIsC10 = false;
    ReplacementLoaded = false;
}

void TMainForm::closeEvent(QCloseEvent* event) {
    SaveSettings();
    if (Gallery) Gallery->close();
    DetachFromJob();
    if (RepackThread) RepackThread->StopAndWait();
    event->accept();
}
