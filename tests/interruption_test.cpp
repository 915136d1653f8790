// Runs interrupted at each of their writes in turn, in process and the same
// every time: the file or folder being replaced is as it was, and nothing
// of the run is left behind.
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <map>

#include "build/firmware_build.h"
#include "firmware_builder.h"
#include "pictures/picture_files.h"
#include "platform/interruption.h"
#include "sharing/picture_pack.h"
#include "temp_dir.h"
#include "unpack/unpack_job.h"
#include "unpack_runner.h"
#include "workdir/batch_import.h"

using namespace testing_support;

namespace {

// Runs `run` interrupted right after 0, 1, 2, ... writes, until a run gets
// to its end without meeting the interruption; `check` follows each
// interrupted run. `run` answers whether it was interrupted. Returns how
// many runs were interrupted.
long InterruptEachWrite(const std::function<bool()>& run, const std::function<void(long)>& check) {
    for (long writes = 0;; ++writes) {
        platform::InterruptAtWrite(writes, SIGINT);
        const bool interrupted = run();
        platform::ClearInterruption();
        if (!interrupted) return writes;
        check(writes);
    }
}

// A work directory whose build writes several pieces: the sample's items
// and a raw item of 3 MiB.
void WriteWorkDirOfSeveralPieces(const TempDir& temp) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
    WriteFile(temp / "work" / "Img5.bin", Bytes(3u << 19, 0x5A));  // two pieces of at most 1 MiB
}

}  // namespace

TEST(Interruption, ABuildInterruptedAtAnyWriteLeavesTheOldFileAndNothingElse) {
    TempDir temp;
    WriteWorkDirOfSeveralPieces(temp);
    const auto before = Everything(temp.path());
    const long interrupted = InterruptEachWrite(
        [&] {
            try {
                build::BuildFirmware(temp / "work", temp / "fw.bin");
            } catch (const platform::Interrupted&) {
                return true;
            }
            return false;
        },
        [&](long writes) { EXPECT_EQ(Everything(temp.path()), before) << "after " << writes << " writes"; });
    EXPECT_GE(interrupted, 4);  // the header, items, pieces of the raw item, the tables
    EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), before.at("fw.bin"));  // the run that got through
}

TEST(Interruption, AnUnpackInterruptedAtAnyWriteChangesNothing) {
    TempDir temp;
    WriteFile(temp / "earlier.bin", FirmwareAroundTable());
    ASSERT_EQ(Unpack(temp / "earlier.bin", temp / "work", kAroundTableOffset).error, "");
    WriteFile(temp / "fw.bin", SampleFirmware());
    const auto before = Everything(temp / "work");
    const long interrupted = InterruptEachWrite(
        [&] {
            // Another firmware over the earlier one, replacing it when it completes.
            unpack::UnpackHooks hooks;
            hooks.confirmReplacingEdits = [](const std::string&) { return true; };
            const unpack::UnpackReport report = unpack::UnpackFirmware(
                {(temp / "fw.bin").string(), (temp / "work").string(), kSampleTableOffset, kLoadAddress}, hooks);
            return ErrorMessage(report) == "Прервано";
        },
        [&](long writes) { EXPECT_EQ(Everything(temp / "work"), before) << "after " << writes << " writes"; });
    EXPECT_GE(interrupted, 10);  // five fixed files and seven items
    EXPECT_EQ(ReadFile(temp / "work" / "Img6.c10"), WithTrailer(SolidC10(4, 4), 4, 4));
}

TEST(Interruption, AnImportInterruptedAtAnyWriteChangesNothing) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
    std::filesystem::create_directory(temp / "in");
    for (const char* name : {"Img0.png", "Img3.png", "Img6.png"}) {
        const std::uint32_t side = name[3] == '0' ? 10 : name[3] == '3' ? 2 : 4;
        pictures::WritePictureFile(temp / "in" / name, pictures::Bitmap(side, side, pictures::MakeColor(0, 0, 255)));
    }
    const auto before = Everything(temp / "work");
    const long interrupted = InterruptEachWrite(
        [&] {
            try {
                workdir::ImportPictures(temp / "work", temp / "in", {});
            } catch (const platform::Interrupted&) {
                return true;
            }
            return false;
        },
        [&](long writes) { EXPECT_EQ(Everything(temp / "work"), before) << "after " << writes << " writes"; });
    EXPECT_GE(interrupted, 2);  // after the third picture nothing more is read or written
    EXPECT_NE(ReadFile(temp / "work" / "Img6.c10"), before.at("Img6.c10"));
}

// An apply stopped at any write (while its pictures are staged, or while
// its undo pack is written) leaves the folder as it was and no undo pack.
TEST(Interruption, AnApplyInterruptedAtAnyWriteLeavesTheFolderAndNoUndoPack) {
    TempDir temp;
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "changed").error, "");
    WriteFile(temp / "changed" / "Img0.c10", WithTrailer(SolidC10(10, 10, 0x001F), 10, 10));
    WriteFile(temp / "changed" / "Img6.c10", WithTrailer(SolidC10(4, 4, 0x07E0), 4, 4));
    sharing::CreatePack(temp / "fw.bin", temp / "changed", temp / "p.zip", {});
    const auto before = Everything(temp.path());
    const long interrupted = InterruptEachWrite(
        [&] {
            try {
                sharing::ApplyPack(temp / "p.zip", temp / "work", {});
            } catch (const platform::Interrupted&) {
                return true;
            }
            return false;
        },
        [&](long writes) { EXPECT_EQ(Everything(temp.path()), before) << "after " << writes << " writes"; });
    EXPECT_GE(interrupted, 2);  // the pictures staged, the undo pack
    EXPECT_EQ(ReadFile(temp / "work" / "Img6.c10"), ReadFile(temp / "changed" / "Img6.c10"));
    EXPECT_TRUE(std::filesystem::exists(temp / "work.undo.zip"));
}
