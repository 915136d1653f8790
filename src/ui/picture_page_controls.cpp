// Page 2's controls as laid out at 96 dpi, its dialogs and the handlers
// its controls call.
#include <QStyledItemDelegate>

#include "bound_handler.h"
#include "control_layout.h"
#include "picture_page.h"

namespace ui {
namespace {

// List rows 13 pixels apart, whatever the font and style.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The width stays the style's own for the row's text; only the height is replaced. Four rows
    // take 4 * 13 = 52 of fsListBox1's 66 pixels.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), PicturePage::kListItemHeight};
    }
};

}  // namespace

// `sheet` becomes the QObject parent, so the page is deleted with it. CreateControls has to come
// first, because the control pointers are unset until then and the later steps use them. Handlers
// are connected after the initial values are set, so those values run none of them; UpdateControls
// then sets the enabled states for a page with no folder open.
PicturePage::PicturePage(QWidget* sheet, QLabel* status, TfsComboEdit* buildFolder, Dialogs& dialogs,
                         std::function<void()> bringForward)
    : QObject(sheet),
      PictureStatus(status),
      sheet_(sheet),
      buildFolder_(buildFolder),
      dialogs_(dialogs),
      bringForward_(std::move(bringForward)) {
    CreateControls(sheet);
    SetTabOrder({fsComboEdit3, fsBitBtn2, fsCheckBox1, fsEdit3, ScrollBar1, fsBitBtn3});
    WatchPictureKeys(sheet);
    SetUpDialogs();
    ConnectHandlers();
    UpdateControls();
}

// The gallery goes while the other members still exist. Left to member destruction it would
// outlive those declared after it, such as UndoStack and ReplacedEntries, and a callback from the
// closing window could reach them.
PicturePage::~PicturePage() { Gallery.reset(); }

// Numbers are left, top, width and height within the page, so neighbours must be moved together:
// fsComboEdit3 ends at 160 + 363 = 523, where fsBitBtn2 starts. The controls are children of
// `page`, which deletes them; the members only point to them.
void PicturePage::CreateControls(QWidget* page) {
    fsLabel6 = Label(page, "fsLabel6", "Каталог распакованного bin'а:", 5, 5, 156, 13);
    fsComboEdit3 = Place(new TfsComboEdit(page), "fsComboEdit3", 160, 2, 363, 21);
    fsBitBtn2 = Place(new QPushButton(Q("Открыть"), page), "fsBitBtn2", 523, 1, 70, 23);
    fsLabel7 = Label(page, "fsLabel7", "Информация о прошивке:", 5, 25, 129, 13);
    fsListBox1 = Place(new QListWidget(page), "fsListBox1", 0, 40, 201, 66);
    fsListBox1->setFocusPolicy(Qt::NoFocus);
    // A view does not take ownership of its delegate, so the list is also made its parent.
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
    // A scroll bar takes no focus by default; its place in the tab order needs a policy that
    // accepts Tab.
    ScrollBar1->setFocusPolicy(Qt::StrongFocus);
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so a correction made here still gives a single valueChanged. From 25, a click right
    // of the thumb gives 35; from 4, a click left of it stops at the minimum, as setSliderPosition
    // keeps to the range.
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
    // Ends where Bevel2 starts: 335 + 64 = 399. Without a frame, on the window's colour and
    // disabled, it looks like plain text.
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
    // The cross matches the switch, which starts checked; fsCheckBox1Click changes it to an arrow
    // when a click here would pick no colour.
    Image2->setCursor(Qt::CrossCursor);
    Image2->setFocusPolicy(Qt::ClickFocus);
    fsLabel9 = Label(page, "fsLabel9", "<-выберите цвет прозрачно- сти", 530, 36, 61, 55);
    fsLabel9->setWordWrap(true);
    fsLabel9->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Overlaps fsLabel9, which reaches down to 36 + 55 = 91. Being created later, it is stacked
    // above the label and receives the clicks.
    Image3 = Place(new TImage(page), "Image3", 550, 75, 21, 21);
    Image3->setToolTip(Q("Прозрачный цвет"));
    fsSpeedButton1 = SpeedButton(page, "fsSpeedButton1", "Открыть картинку", QStyle::SP_DialogOpenButton, 530, 141);
}

// Runs once, since each dialog member keeps its last choice between uses. ColorDialog1 is not set
// up here: Image3Click and Image4Click give it a colour before they open it.
void PicturePage::SetUpDialogs() {
    using Kind = FileDialog::Kind;
    // The filter only narrows what is listed; LoadReplacementFile checks the extension of the
    // chosen name itself and throws on others.
    OpenPictureDialog1 = {.kind = Kind::kOpenPicture,
                          .title = "Выберите картинку",
                          .filter =
                              "All (*.jpg;*.jpeg;*.bmp;*.c10;*.png)|*.jpg;*.jpeg;*.bmp;*.c10;*.png|"
                              "JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                              "Bitmaps (*.bmp)|*.bmp|Samsung C10 Image (*.c10)|*.c10|PNG Image File (*.png)|*.png"};
    // The order of these filters is tied to FilterExtension, which turns the chosen index into an
    // extension: with the third filter, a name without a picture extension gets .c10. Reordering
    // them here alone would save in another format than the one chosen.
    SavePictureDialog1 = {.kind = Kind::kSavePicture,
                          .filter =
                              "JPEG Image File (*.jpg)|*.jpg|Bitmaps (*.bmp)|*.bmp|"
                              "Samsung C10 Image (*.c10)|*.c10|PNG Image File (*.png)|*.png"};
    OriginalFirmwareDialog = {.kind = Kind::kOpen,
                              .title = "Исходная прошивка, с которой сравнить картинки",
                              .filter = kFirmwareFilter,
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
    EditorProgramDialog = {.kind = Kind::kOpen, .title = "Программа для правки картинок", .fileMustExist = true};
}

// Handlers that take just the sender are bound through BindHandler; those with other parameters,
// or none, get a lambda that supplies the arguments.
void PicturePage::ConnectHandlers() {
    auto bind = [this](auto* control, auto signal, void (PicturePage::*handler)(QObject*)) {
        BindHandler(this, dialogs_, control, signal, handler);
    };
    bind(fsComboEdit3, &TfsComboEdit::buttonClick, &PicturePage::fsComboEdit3ButtonClick);
    // textChanged also fires when code sets the text, which textEdited does not, so a folder
    // filled in by another page is noticed too.
    connect(fsComboEdit3->lineEdit(), &QLineEdit::textChanged, this, [this] { FolderTextChanged(); });
    bind(fsBitBtn2, &QPushButton::clicked, &PicturePage::fsBitBtn2Click);
    // Fires for a value set by code as well as by the user, but not when the value stays the same.
    bind(ScrollBar1, &QScrollBar::valueChanged, &PicturePage::ScrollBar1Change);
    // The signal carries no key, so Return is handed on as the character the handler takes.
    connect(fsEdit3, &QLineEdit::returnPressed, this, [this] { Guarded([this] { fsEdit3KeyPress(fsEdit3, '\r'); }); });
    bind(fsSpeedButton1, &QToolButton::clicked, &PicturePage::fsSpeedButton1Click);
    bind(fsSpeedButton2, &QToolButton::clicked, &PicturePage::fsSpeedButton2Click);
    bind(fsBitBtn3, &QPushButton::clicked, &PicturePage::fsBitBtn3Click);
    // Unlike toggled, clicked is not emitted by setChecked, so only the user's own switching
    // redraws the picture.
    bind(fsCheckBox1, &QCheckBox::clicked, &PicturePage::fsCheckBox1Click);
    bind(Image3, &TImage::clicked, &PicturePage::Image3Click);
    bind(Image4, &TImage::clicked, &PicturePage::Image4Click);
    connect(Image1, &TImage::doubleClicked, this, [this] { Guarded([this] { ShowGallery(); }); });
    // The inner lambda holds the arguments by reference, so it must run before Guarded returns.
    connect(Image2, &TImage::mouseDown, this,
            [this](Qt::MouseButton button, int x, int y) { Guarded([&] { Image2MouseDown(Image2, button, x, y); }); });
}

}  // namespace ui
