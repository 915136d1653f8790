#include <gtest/gtest.h>

#include <fstream>

#include "../test_colors.h"
#include "codec/decoder.h"
#include "pictures/picture_files.h"
#include "ui_helpers.h"
#include "unpacked_sample_fixture.h"

using namespace testing_support;
using pictures::Bitmap;

namespace {

// The sample opened on page 2, entry 0 (10 x 10) handed to the editor.
class EditorTest : public UnpackedSampleTest {
protected:
    std::filesystem::path copy;

    void SetUp() override {
        UnpackedSampleTest::SetUp();
        Open(workDir);
        form.Guarded([&] { form.picturePage->OpenInEditor(); });
        ASSERT_EQ(dialogs.openedExternally.size(), 1u);
        copy = dialogs.openedExternally[0].first;
    }

    std::string Status() const { return form.picturePage->PictureStatus->toolTip().toStdString(); }

    // Waits until the status line says `expected` (after a save).
    bool StatusBecomes(const std::string& expected) {
        return ProcessEventsUntil([&] { return Status() == expected; }, 5000);
    }

    void Save(const Bitmap& bitmap) {
        form.picturePage->ShowPictureStatus("");
        pictures::WritePictureFile(copy, bitmap);
    }
    // As many editors save: another file, renamed over the copy.
    void SaveByRename(const Bitmap& bitmap) {
        form.picturePage->ShowPictureStatus("");
        const auto written = copy.parent_path() / "saving.png";
        pictures::WritePictureFile(written, bitmap);
        std::filesystem::rename(written, copy);
    }

    Bitmap Stored() { return codec::DecodePicture(ReadFile(workDir / "Img0.c10")); }
};

}  // namespace

TEST_F(EditorTest, EachSaveIsPutInAsOneUndoStepAndBadSavesChangeNothing) {
    const Bytes original = ReadFile(workDir / "Img0.c10");
    // The copy lies in a staging folder of the work directory, as a PNG of the entry.
    EXPECT_TRUE(copy.parent_path().filename().string().starts_with(".c100pic-staging-")) << copy;
    EXPECT_EQ(copy.parent_path().parent_path(), workDir);
    EXPECT_EQ(pictures::ReadPictureFile(copy), Stored());
    EXPECT_EQ(dialogs.openedExternally[0].second, "");  // the system's program for PNG

    Save(Bitmap(10, 10, kBlue));
    ASSERT_TRUE(StatusBecomes("Запись 0 обновлена из редактора")) << Status();
    EXPECT_EQ(Stored(), Bitmap(10, 10, Reduced(kBlue)));
    EXPECT_EQ(form.picturePage->Image1->bitmap(), Bitmap(10, 10, Reduced(kBlue)));  // shown at once

    SaveByRename(Bitmap(10, 10, kGreen));
    ASSERT_TRUE(StatusBecomes("Запись 0 обновлена из редактора")) << Status();
    EXPECT_EQ(Stored(), Bitmap(10, 10, Reduced(kGreen)));

    // Half written: named, nothing changed; the next save is taken again.
    form.picturePage->ShowPictureStatus("");
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << "\x89PNG\r\n\x1a\n half";
    ASSERT_TRUE(ProcessEventsUntil([&] { return Status().starts_with("Img0.png из редактора не принят: "); }, 5000))
        << Status();
    EXPECT_EQ(Stored(), Bitmap(10, 10, Reduced(kGreen)));

    // Another size, refused at the question: nothing changes.
    dialogs.answers = {ui::MessageAnswer::kNo};
    Save(Bitmap(6, 4, kRed));
    ASSERT_TRUE(StatusBecomes("Img0.png из редактора не принят: размер не совпадает с размером записи")) << Status();
    EXPECT_EQ(dialogs.messages.back().buttons, ui::MessageButtons::kYesNoScale);
    EXPECT_EQ(Stored(), Bitmap(10, 10, Reduced(kGreen)));

    // Two saves, two undo steps.
    form.picturePage->UndoReplacement();
    EXPECT_EQ(Stored(), Bitmap(10, 10, Reduced(kBlue)));
    form.picturePage->UndoReplacement();
    EXPECT_EQ(ReadFile(workDir / "Img0.c10"), original);

    // Closing the folder stops watching and removes the copies.
    const std::filesystem::path folder = copy.parent_path();
    form.picturePage->CloseWorkDir();
    EXPECT_FALSE(std::filesystem::exists(folder));
}

TEST_F(EditorTest, TheChosenProgramOpensTheCopyAndCtrlEWorksInTheGallery) {
    dialogs.files.push_back(std::string("/usr/bin/gimp"));
    form.picturePage->ChooseEditor();
    form.picturePage->ScrollBar1->setValue(6);
    form.picturePage->ShowGallery();
    form.picturePage->Gallery->editButton()->click();
    ASSERT_EQ(dialogs.openedExternally.size(), 2u);
    EXPECT_EQ(dialogs.openedExternally[1].second, "/usr/bin/gimp");
    EXPECT_EQ(std::filesystem::path(dialogs.openedExternally[1].first).filename(), "Img6.png");
    EXPECT_EQ(Status(), "Запись 6 открыта в редакторе: " + dialogs.openedExternally[1].first);
    EXPECT_TRUE(dialogs.messages.empty());
    // Closing the gallery ends the editing: the copies go.
    const std::filesystem::path folder = std::filesystem::path(dialogs.openedExternally[1].first).parent_path();
    EXPECT_TRUE(std::filesystem::exists(folder));
    form.picturePage->Gallery->close();
    EXPECT_FALSE(std::filesystem::exists(folder));
}
