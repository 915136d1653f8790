// Paths dropped on the window or given on the command line land where the
// browse buttons would put them.
#include "pictures/picture_files.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;

namespace {

class DroppedPathsTest : public UnpackedSampleTest {
protected:
    // Drops `path` on the form at `at` (form coordinates).
    void Drop(const std::filesystem::path& path, QPoint at = {300, 100}) {
        form.Guarded([&] { form.TakeDroppedPath(path.string(), at); });
    }
};

}  // namespace

TEST_F(DroppedPathsTest, EachPageTakesWhatItsBrowseButtonTakes) {
    form.PageControl1->setCurrentWidget(form.TabSheet1);
    Drop(temp / "fw.bin");
    EXPECT_EQ(form.unpackPage->fsComboEdit1->text().toStdString(), (temp / "fw.bin").string());
    EXPECT_EQ(form.unpackPage->fsComboEdit2->text().toStdString(), (temp / "fw").string());
    EXPECT_EQ(form.buildPage->fsComboEdit4->text().toStdString(), (temp / "fw.bin").string());

    form.PageControl1->setCurrentWidget(form.TabSheet2);
    Drop(workDir);  // opened at once
    EXPECT_EQ(form.picturePage->fsComboEdit3->text().toStdString(), workDir.string());
    EXPECT_EQ(form.buildPage->fsComboEdit5->text().toStdString(), workDir.string());
    EXPECT_EQ(form.picturePage->PictureCount, 7);

    // A picture dropped on Image2 is the replacement; elsewhere on page 2 it is not.
    pictures::WritePictureFile(temp / "pic.bmp", pictures::Bitmap(5, 4));
    Drop(temp / "pic.bmp", {20, 100});
    EXPECT_FALSE(form.picturePage->ReplacementLoaded);
    Drop(temp / "pic.bmp", form.picturePage->Image2->mapTo(&form, QPoint(10, 10)));
    EXPECT_TRUE(form.picturePage->ReplacementLoaded);
    EXPECT_EQ(form.picturePage->Image2->bitmap().width(), 5u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(DroppedPathsTest, TheCommandLineFillsPageOneOrOpensAWorkDirectory) {
    form.TakeCommandLinePath((temp / "fw.bin").string());
    EXPECT_EQ(form.unpackPage->fsComboEdit1->text().toStdString(), (temp / "fw.bin").string());
    form.TakeCommandLinePath(workDir.string());
    EXPECT_EQ(form.PageControl1->currentWidget(), form.TabSheet2);
    EXPECT_EQ(form.picturePage->PictureCount, 7);
}
