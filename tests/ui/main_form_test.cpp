/*
 * Builds the main window and checks what it offers before the user has done anything: starting
 * values, which controls are enabled, label widths, object names, tab order and list row height.
 * Two more tests follow an error's way to the screen, first by calling ErrorBoxText directly, then
 * by throwing inside Guarded and reading the box that results. Where boxes matter, the form is
 * given a ScriptedDialogs, which records each message for the test to inspect. Each test makes its
 * own form, so no state passes from one to the next.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>

#include "scripted_dialogs.h"
#include "ui/error_box.h"
#include "ui/main_form.h"

using testing_support::ScriptedDialogs;

TEST(MainForm, StartsWithEveryPageInItsInitialState) {
    // Declared before the form so that it is destroyed after it: the form works through this
    // pointer.
    ScriptedDialogs dialogs;
    TMainForm form(&dialogs);
    // isVisible() is false for every child of a window that is not shown, so without this call the
    // visibility checks below would prove nothing.
    form.show();

    EXPECT_EQ(form.windowTitle().toStdString(), ui::kApplicationTitle);
    EXPECT_EQ(form.size(), QSize(601, 196));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(form.PageControl1->tabText(1).toStdString(), "2. Замена картинок");

    EXPECT_EQ(form.unpackPage->fsEdit1->text(), "37CFC8");
    EXPECT_EQ(form.unpackPage->fsEdit2->text(), "2000000");
    EXPECT_TRUE(form.unpackPage->fsRadioButton1->isChecked());
    EXPECT_FALSE(form.unpackPage->fsRadioButton2->isChecked());
    EXPECT_TRUE(form.unpackPage->fsEdit1->isEnabled());
    // alignment() also returns the vertical flags, so the horizontal one is masked out before
    // comparing.
    EXPECT_EQ(form.unpackPage->fsEdit1->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(form.unpackPage->fsLabel4->isVisible());
    EXPECT_FALSE(form.unpackPage->ProgressBar1->isVisible());
    EXPECT_EQ(form.unpackPage->fsBitBtn1->text().toStdString(), "Приступить");
    for (TfsComboEdit* field :
         {form.unpackPage->fsComboEdit1, form.unpackPage->fsComboEdit2, form.picturePage->fsComboEdit3,
          form.buildPage->fsComboEdit4, form.buildPage->fsComboEdit5}) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }

    // The list type is spelled out because the controls are of different classes, and a bare
    // braced list cannot deduce a common one.
    for (QWidget* disabled : std::initializer_list<QWidget*>{
             form.picturePage->fsCheckBox1, form.picturePage->fsEdit3, form.picturePage->ScrollBar1,
             form.picturePage->fsBitBtn3, form.picturePage->fsSpeedButton2, form.picturePage->fsListBox2}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    // Disabled above and yet checked: the two states are independent.
    EXPECT_TRUE(form.picturePage->fsCheckBox1->isChecked());
    EXPECT_TRUE(form.picturePage->fsSpeedButton1->isEnabled());
    EXPECT_EQ(form.picturePage->fsBitBtn3->toolTip().toStdString(), "Заменить картинку");
    EXPECT_EQ(form.picturePage->Image4->toolTip().toStdString(), "Цвет прозрачности");
    EXPECT_EQ(form.picturePage->Image1->geometry(), QRect(206, 35, 128, 128));

    EXPECT_FALSE(form.unpackPage->UnpackRunning);
    EXPECT_EQ(form.picturePage->DisplayColor, pictures::kWhite);
    EXPECT_EQ(form.picturePage->TransparentColor, pictures::kBlack);
}

TEST(MainForm, EveryLabelFitsItsWidth) {
    TMainForm form;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        // A wrapped label may use several lines, so the width of its text on one line says
        // nothing; fsLabel4 is left out because its text is a status that changes at run time.
        if (label->wordWrap() || label == form.unpackPage->fsLabel4) continue;
        const int width = QFontMetrics(label->font()).horizontalAdvance(label->text());
        EXPECT_LE(width, label->width()) << label->objectName().toStdString();
    }
}

TEST(MainForm, ControlsCarryTheirNames) {
    TMainForm form;
    for (const char* name : {"fsComboEdit1", "fsEdit2", "fsBitBtn1", "ProgressBar1", "fsListBox1", "Image2",
                             "fsSpeedButton1", "fsComboEdit5", "fsBitBtn4", "Panel1", "TabSheet3"}) {
        EXPECT_NE(form.findChild<QWidget*>(name), nullptr) << name;
    }
}

// The last character decides: one that sorts after '.' (2E hex) gets a full stop, while '.' itself
// and those before it stay as they are. An empty text has no last character and stays empty.
TEST(ErrorBox, AppendsAFullStopUnlessTheTextEndsInOneOrASmallerCharacter) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // '5' is 35 and gets the stop; '!' is 21 and ')' is 29, so they do not. "Файл" ends in the
    // UTF-8 byte BB, which is above 2E only when read as unsigned; as a signed char it would be
    // negative and lose its stop.
    for (const Case& c :
         {Case{"File not found", "File not found."}, Case{"Готово.", "Готово."}, Case{"Ошибка!", "Ошибка!"},
          Case{"I/O error 5", "I/O error 5."}, Case{"", ""}, Case{"Файл", "Файл."}, Case{"a)", "a)"}}) {
        EXPECT_EQ(ui::ErrorBoxText(c.message), c.shown) << c.message;
    }
}

TEST(ErrorBox, AnErrorEscapingAHandlerIsShownAndTheWindowGoesOn) {
    ScriptedDialogs dialogs;
    TMainForm form(&dialogs);
    form.Guarded([] { throw std::runtime_error("Disk full"); });
    // An assertion that ends the test, since the lines below index the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The exception's text gets its full stop by the rule above, then a line of advice in Russian
    // follows.
    EXPECT_EQ(dialogs.messages[0].text, "Disk full.\nДиск заполнен: освободите место и повторите.");
    EXPECT_EQ(dialogs.messages[0].caption, ui::kApplicationTitle);
    EXPECT_EQ(dialogs.messages[0].icon, ui::MessageIcon::kError);
}

TEST(MainForm, PageTwoTabsThroughItsControlsInOrderAndListsRows13PixelsApart) {
    TMainForm form;
    // Tab stops: the scroll bar takes focus (so the keys step through entries); tool buttons do not.
    EXPECT_TRUE(form.picturePage->ScrollBar1->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(form.picturePage->fsSpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.picturePage->fsSpeedButton2->focusPolicy(), Qt::NoFocus);
    const std::vector<QWidget*> order = {form.picturePage->fsComboEdit3, form.picturePage->fsBitBtn2,
                                         form.picturePage->fsCheckBox1,  form.picturePage->fsEdit3,
                                         form.picturePage->ScrollBar1,   form.picturePage->fsBitBtn3};
    // For each neighbouring pair, walks Qt's focus chain from the first control to the next one
    // that Tab could reach. Focus policy is what counts here, not the enabled state, because
    // several of these controls start disabled and Tab would pass over them.
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        // Passes over widgets that take no Tab focus and over the control's own children, such as
        // the inner parts of a combo edit. An unexpected tab stop ends the walk and fails the
        // comparison below.
        while (next != nullptr && next != order[i + 1] &&
               (!(next->focusPolicy() & Qt::TabFocus) || order[i]->isAncestorOf(next))) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
    form.picturePage->fsListBox1->addItem("a");
    form.picturePage->fsListBox1->addItem("b");
    // The distance between the tops of two rows includes any spacing, which the height of a single
    // row would not show.
    EXPECT_EQ(form.picturePage->fsListBox1->visualItemRect(form.picturePage->fsListBox1->item(1)).top() -
                  form.picturePage->fsListBox1->visualItemRect(form.picturePage->fsListBox1->item(0)).top(),
              ui::PicturePage::kListItemHeight);
}
