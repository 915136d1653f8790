// What the window remembers between runs.
#include <QSettings>

#include "pictures/bitmap.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

using RememberedSettingsTest = UnpackedSampleTest;

}  // namespace

TEST_F(RememberedSettingsTest, PathsTheTableOffsetChoiceTheDisplayColourAndThePacksNameAreRememberedBetweenRuns) {
    {
        // A window of its own, with its own dialogs, plays the earlier run. The block destroys it
        // before the fixture's form reads anything back.
        ScriptedDialogs otherDialogs;
        TMainForm first(&otherDialogs);
        first.unpackPage->fsComboEdit1->setText("/fw/second.bin");
        first.picturePage->fsComboEdit3->setText(QString::fromStdString(workDir.string()));
        first.buildPage->fsComboEdit4->setText("/fw/new.bin");
        first.unpackPage->fsRadioButton2->setChecked(true);
        first.unpackPage->fsEdit1->setText("1234");
        first.picturePage->DisplayColor = pictures::MakeColor(0, 255, 0);
        first.picturePage->PackName = "Зелёная тема";
        first.picturePage->PackAuthor = "Вася";
        // Closing comes after all values are set, so that they are the ones left behind for the
        // next window.
        first.close();
    }
    // The fixture built this form before those values existed, so it has to read the settings
    // again.
    form.RestoreSettings();
    EXPECT_EQ(form.unpackPage->fsComboEdit1->text(), "/fw/second.bin");
    EXPECT_EQ(form.picturePage->fsComboEdit3->text().toStdString(), workDir.string());
    EXPECT_EQ(form.buildPage->fsComboEdit4->text(), "/fw/new.bin");
    EXPECT_TRUE(form.unpackPage->fsRadioButton2->isChecked());
    EXPECT_EQ(form.unpackPage->fsEdit1->text(), "1234");
    EXPECT_EQ(form.picturePage->PackName, "Зелёная тема");
    EXPECT_EQ(form.picturePage->PackAuthor, "Вася");
    // The remembered colour is where every opening starts from.
    Open(workDir);
    EXPECT_EQ(form.picturePage->DisplayColor, pictures::MakeColor(0, 255, 0));
    // QSettings outlives the test, so the stored values are cleared to keep them out of later
    // ones.
    QSettings().clear();
}
