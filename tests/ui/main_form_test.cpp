#include <gtest/gtest.h>

#include <QFontMetrics>

#include "scripted_dialogs.h"
#include "ui/error_box.h"
#include "ui/main_form.h"

using testing_support::ScriptedDialogs;

TEST(MainForm, StartsWithEveryPageInItsInitialState) {
    ScriptedDialogs dialogs;
    TMainForm form(&dialogs);
    form.show();

    EXPECT_EQ(form.windowTitle().toStdString(), ui::kApplicationTitle);
    EXPECT_EQ(form.size(), QSize(601, 196));
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_FALSE(form.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(form.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet1);
    EXPECT_EQ(form.PageControl1->tabText(1).toStdString(), "2. Замена картинок");

    EXPECT_EQ(form.fsEdit1->text(), "37CFC8");
    EXPECT_EQ(form.fsEdit2->text(), "2000000");
    EXPECT_TRUE(form.fsRadioButton1->isChecked());
    EXPECT_FALSE(form.fsRadioButton2->isChecked());
    EXPECT_TRUE(form.fsEdit1->isEnabled());
    EXPECT_EQ(form.fsEdit1->alignment() & Qt::AlignRight, Qt::AlignRight);
    EXPECT_FALSE(form.fsLabel4->isVisible());
    EXPECT_FALSE(form.ProgressBar1->isVisible());
    EXPECT_EQ(form.fsBitBtn1->text().toStdString(), "Приступить");
    for (TfsComboEdit* field :
         {form.fsComboEdit1, form.fsComboEdit2, form.fsComboEdit3, form.fsComboEdit4, form.fsComboEdit5}) {
        EXPECT_TRUE(field->text().isEmpty()) << field->objectName().toStdString();
    }

    for (QWidget* disabled : std::initializer_list<QWidget*>{form.fsCheckBox1, form.fsEdit3, form.ScrollBar1,
                                                             form.fsBitBtn3, form.fsSpeedButton2, form.fsListBox2}) {
        EXPECT_FALSE(disabled->isEnabled()) << disabled->objectName().toStdString();
    }
    EXPECT_TRUE(form.fsCheckBox1->isChecked());
    EXPECT_TRUE(form.fsSpeedButton1->isEnabled());
    EXPECT_EQ(form.fsBitBtn3->toolTip().toStdString(), "Заменить картинку");
    EXPECT_EQ(form.Image4->toolTip().toStdString(), "Цвет прозрачности");
    EXPECT_EQ(form.Image1->geometry(), QRect(206, 35, 128, 128));

    EXPECT_FALSE(form.UnpackRunning);
    EXPECT_EQ(form.DisplayColor, pictures::kWhite);
    EXPECT_EQ(form.TransparentColor, pictures::kBlack);
}

TEST(MainForm, EveryLabelFitsItsWidth) {
    TMainForm form;
    for (QLabel* label : form.findChildren<QLabel*>()) {
        if (label->wordWrap() || label == form.fsLabel4) continue;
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

TEST(ErrorBox, AppendsAFullStopUnlessTheTextEndsInOneOrASmallerCharacter) {
    struct Case {
        const char* message;
        const char* shown;
    };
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
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, "Disk full.");
    EXPECT_EQ(dialogs.messages[0].caption, ui::kApplicationTitle);
    EXPECT_EQ(dialogs.messages[0].icon, ui::MessageIcon::kError);
}

TEST(MainForm, PageTwoTabsThroughItsControlsInOrderAndListsRows13PixelsApart) {
    TMainForm form;
    // Tab stops: the scroll bar takes focus (so the keys step through entries); tool buttons do not.
    EXPECT_TRUE(form.ScrollBar1->focusPolicy() & Qt::TabFocus);
    EXPECT_EQ(form.fsSpeedButton1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(form.fsSpeedButton2->focusPolicy(), Qt::NoFocus);
    const std::vector<QWidget*> order = {form.fsComboEdit3, form.fsBitBtn2,  form.fsCheckBox1,
                                         form.fsEdit3,      form.ScrollBar1, form.fsBitBtn3};
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        QWidget* next = order[i]->nextInFocusChain();
        while (next != nullptr && next != order[i + 1] &&
               (!(next->focusPolicy() & Qt::TabFocus) || order[i]->isAncestorOf(next))) {
            next = next->nextInFocusChain();
        }
        EXPECT_EQ(next, order[i + 1]) << order[i]->objectName().toStdString();
    }
    form.fsListBox1->addItem("a");
    form.fsListBox1->addItem("b");
    EXPECT_EQ(form.fsListBox1->visualItemRect(form.fsListBox1->item(1)).top() -
                  form.fsListBox1->visualItemRect(form.fsListBox1->item(0)).top(),
              TMainForm::kListItemHeight);
}
