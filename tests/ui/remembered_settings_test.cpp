// What the window remembers between runs.
#include <QSettings>

#include "pictures/bitmap.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

using RememberedSettingsTest = UnpackedSampleTest;

}  // namespace

TEST_F(RememberedSettingsTest, PathsTheTableOffsetChoiceAndTheDisplayColourAreRememberedBetweenRuns) {
    {
        ScriptedDialogs otherDialogs;
        TMainForm first(&otherDialogs);
        first.fsComboEdit1->setText("/fw/second.bin");
        first.fsComboEdit3->setText(QString::fromStdString(workDir.string()));
        first.fsComboEdit4->setText("/fw/new.bin");
        first.fsRadioButton2->setChecked(true);
        first.fsEdit1->setText("1234");
        first.DisplayColor = pictures::MakeColor(0, 255, 0);
        first.close();
    }
    form.RestoreSettings();
    EXPECT_EQ(form.fsComboEdit1->text(), "/fw/second.bin");
    EXPECT_EQ(form.fsComboEdit3->text().toStdString(), workDir.string());
    EXPECT_EQ(form.fsComboEdit4->text(), "/fw/new.bin");
    EXPECT_TRUE(form.fsRadioButton2->isChecked());
    EXPECT_EQ(form.fsEdit1->text(), "1234");
    // The remembered colour is where every opening starts from.
    Open(workDir);
    EXPECT_EQ(form.DisplayColor, pictures::MakeColor(0, 255, 0));
    QSettings().clear();
}
