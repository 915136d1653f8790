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
#include "workdir/batch_export.h"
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

void UnpackSample(const TempDir& temp) {
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "work").error, "");
}

// A run of one command, interrupted at each of its writes in turn.
struct InterruptedRun {
    const char* what;
    std::function<void(const TempDir&)> prepare;
    std::function<void(const TempDir&)> run;  // raises platform::Interrupted when it meets it
    long leastInterrupted;                    // the writes it must make at the least
    // What the run that got through did, checked against what was before.
    std::function<void(const TempDir&, const std::map<std::string, Bytes>& before)> finished;
};

}  // namespace

// The whole temporary folder (work directory, inputs, outputs, the place of
// an undo pack or backup) is compared after each interrupted run.
TEST(Interruption, ARunInterruptedAtAnyWriteChangesNothingAndLeavesNothing) {
    const std::vector<InterruptedRun> runs = {
        {"build", WriteWorkDirOfSeveralPieces,
         [](const TempDir& temp) { build::BuildFirmware(temp / "work", temp / "fw.bin"); },
         4,  // the header, items, pieces of the raw item, the tables
         [](const TempDir& temp, const auto& before) {
             EXPECT_EQ(ReadFile(temp / "fw.bin.bak"), before.at("fw.bin"));
         }},
        {"unpack over an earlier one",
         [](const TempDir& temp) {
             WriteFile(temp / "earlier.bin", FirmwareAroundTable());
             ASSERT_EQ(Unpack(temp / "earlier.bin", temp / "work", kAroundTableOffset).error, "");
             WriteFile(temp / "fw.bin", SampleFirmware());
         },
         [](const TempDir& temp) {
             unpack::UnpackHooks hooks;
             hooks.confirmReplacingEdits = [](const std::string&) { return true; };
             const unpack::UnpackReport report = unpack::UnpackFirmware(
                 {(temp / "fw.bin").string(), (temp / "work").string(), kSampleTableOffset, kLoadAddress}, hooks);
             if (ErrorMessage(report) == "Прервано") throw platform::Interrupted(SIGINT);
         },
         10,  // five fixed files and seven items
         [](const TempDir& temp, const auto&) {
             EXPECT_EQ(ReadFile(temp / "work" / "Img6.c10"), WithTrailer(SolidC10(4, 4), 4, 4));
         }},
        {"import",
         [](const TempDir& temp) {
             UnpackSample(temp);
             std::filesystem::create_directory(temp / "in");
             for (const auto& [name, side] : {std::pair{"Img0.png", 10}, {"Img3.png", 2}, {"Img6.png", 4}}) {
                 pictures::WritePictureFile(temp / "in" / name,
                                            pictures::Bitmap(side, side, pictures::MakeColor(0, 0, 255)));
             }
         },
         [](const TempDir& temp) { workdir::ImportPictures(temp / "work", temp / "in", {}); },
         2,  // after the third picture nothing more is read or written
         [](const TempDir& temp, const auto& before) {
             EXPECT_NE(ReadFile(temp / "work" / "Img6.c10"), before.at("work/Img6.c10"));
         }},
        {"apply (its pictures staged, its undo pack written)",
         [](const TempDir& temp) {
             UnpackSample(temp);
             ASSERT_EQ(Unpack(temp / "fw.bin", temp / "changed").error, "");
             WriteFile(temp / "changed" / "Img0.c10", WithTrailer(SolidC10(10, 10, 0x001F), 10, 10));
             WriteFile(temp / "changed" / "Img6.c10", WithTrailer(SolidC10(4, 4, 0x07E0), 4, 4));
             sharing::CreatePack(temp / "fw.bin", temp / "changed", temp / "p.zip", {});
         },
         [](const TempDir& temp) { sharing::ApplyPack(temp / "p.zip", temp / "work", {}); }, 2,
         [](const TempDir& temp, const auto&) {
             EXPECT_EQ(ReadFile(temp / "work" / "Img6.c10"), ReadFile(temp / "changed" / "Img6.c10"));
             EXPECT_TRUE(std::filesystem::exists(temp / "work.undo.zip"));
         }},
        {"export over an earlier one",
         [](const TempDir& temp) {
             UnpackSample(temp);
             std::filesystem::create_directory(temp / "out");
             WriteFile(temp / "out" / "Img0.png", {1, 2, 3});
         },
         [](const TempDir& temp) { workdir::ExportPictures(temp / "work", temp / "out", {}); },
         4,  // the sample's five pictures
         [](const TempDir& temp, const auto& before) {
             EXPECT_NE(ReadFile(temp / "out" / "Img0.png"), before.at("out/Img0.png"));
             EXPECT_TRUE(std::filesystem::exists(temp / "out" / "Img6.png"));
         }},
    };
    for (const InterruptedRun& c : runs) {
        TempDir temp;
        c.prepare(temp);
        const auto before = Everything(temp.path());
        const long interrupted = InterruptEachWrite(
            [&] {
                try {
                    c.run(temp);
                } catch (const platform::Interrupted&) {
                    return true;
                }
                return false;
            },
            [&](long writes) {
                EXPECT_EQ(Everything(temp.path()), before) << c.what << ", after " << writes << " writes";
            });
        EXPECT_GE(interrupted, c.leastInterrupted) << c.what;
        c.finished(temp, before);
    }
}
