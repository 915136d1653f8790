// The one door through which pictures of a work directory change.
#include <gtest/gtest.h>

#include "firmware_builder.h"
#include "pictures/bitmap.h"
#include "temp_dir.h"
#include "unpack_runner.h"
#include "workdir/required_files.h"
#include "workdir/work_directory_edit.h"

using namespace testing_support;

namespace {

const pictures::Color kBlue = pictures::MakeColor(0, 0, 255);

class WorkDirectoryEditTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path work = temp / "work";

    void SetUp() override {
        WriteFile(temp / "fw.bin", FirmwareAroundTable());
        ASSERT_EQ(Unpack(temp / "fw.bin", work, kAroundTableOffset).result, 0);
    }
};

}  // namespace

// An edit sweeps what a killed run left before it lists the folder, writes
// nothing until Commit(), and hands back each file's old bytes for an undo,
// which goes through the same door.
TEST_F(WorkDirectoryEditTest, StagesUntilCommitAndGivesBackWhatItReplaced) {
    const std::string leftOver = "Img0.c10.99999999-00000000000000a3.c100pic-tmp";  // of no running process
    WriteFile(work / leftOver, {1});
    const auto before = Everything(work);
    {
        workdir::WorkDirectoryEdit edit(work);
        EXPECT_FALSE(std::filesystem::exists(work / leftOver));
        const workdir::EntryReplacement put = edit.Put(0, {pictures::Bitmap(10, 10, kBlue), {}, true}, {});
        EXPECT_EQ(put.before, before.at("Img0.c10"));
        EXPECT_FALSE(put.unchanged);
    }  // not committed
    auto expected = before;
    expected.erase(leftOver);
    EXPECT_EQ(Everything(work), expected);

    Bytes blue;
    {
        workdir::WorkDirectoryEdit edit(work);
        blue = edit.Put(0, {pictures::Bitmap(10, 10, kBlue), {}, true}, {}).encoded;
        edit.Commit();
    }
    EXPECT_EQ(ReadFile(work / "Img0.c10"), blue);
    {
        workdir::WorkDirectoryEdit edit(work);
        EXPECT_TRUE(edit.Put(0, {pictures::Bitmap(10, 10, kBlue), {}, true}, {}).unchanged);
        EXPECT_EQ(edit.Replace(0, before.at("Img0.c10")), blue);
        EXPECT_THROW(edit.Replace(1, blue), workdir::ReplaceRefused);  // entry 1 is a raw item
        edit.Commit();
    }
    EXPECT_EQ(Everything(work), expected);
    EXPECT_THROW(workdir::WorkDirectoryEdit(temp / "none"), workdir::MissingFilesError);
}
