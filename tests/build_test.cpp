/*
 * Checks the building of a firmware file from a work directory. A test describes the directory in
 * memory, writes it to disk, runs BuildFirmware and looks at the bytes, the table entries and the
 * report. The expected offsets follow from one layout: items start behind the 96-byte header in
 * entry order, the first that would reach past the table offset moves behind the tables with those
 * after it, and the footer ends the file. Other tests unpack the result and build it again, which
 * must give the same bytes, or check what happens to a file already at the target.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "build/firmware_build.h"
#include "container/byte_order.h"
#include "container/firmware_info.h"
#include "container/table_search.h"
#include "firmware_builder.h"
#include "synthetic_firmware.h"
#include "temp_dir.h"
#include "unpack_runner.h"
#include "workdir/work_directory_files.h"

using namespace testing_support;
using build::BuildFirmware;
using build::BuildOutcome;
using container::TImgEntry;

namespace {

// A work directory before it is written, so that a test can change one part of a good layout. The
// keys of `files` are names on disk: Img0.c10 and Img0.bin may both be there, and assigning to a
// key replaces that file.
struct WorkDirLayout {
    std::uint32_t tableOffset = 1000;
    std::vector<TImgEntry> entries;
    Bytes secondTable;
    std::map<std::string, Bytes> files;  // Img<N>.c10 / Img<N>.bin
};

// Each byte holds its own index, so a header copied from the wrong place or only in part shows up.
// The build overwrites bytes 64 to 67 with the new file's length and must keep the rest.
Bytes Header() {
    Bytes header(96);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i);
    return header;
}

// Files of the same name are overwritten, but others already in the directory stay. A test that
// writes several layouts with different items has to remove the directory in between, or an old
// item file would be built in.
void WriteWorkDir(const std::filesystem::path& dir, const WorkDirLayout& layout) {
    std::filesystem::create_directories(dir);
    WriteFile(dir / "Header.bin", Header());
    WriteFile(dir / "ImgTbl.bin", container::SerializeImgTable(layout.entries));
    WriteFile(dir / "ScndTbl.bin", layout.secondTable);
    WriteFile(dir / "Footer.bin", kFooter);
    const auto info = container::SerializeFirmwareInfo({layout.tableOffset, kLoadAddress});
    WriteFile(dir / "Firmware.info", Bytes(info.begin(), info.end()));
    for (const auto& [name, bytes] : layout.files) WriteFile(dir / name, bytes);
}

Bytes Filled(std::size_t count, std::uint8_t value) { return Bytes(count, value); }

// A firmware file the work directory could have come from: its header, then
// one byte.
Bytes Original(std::uint8_t tail) {
    // The build knows its own firmware by the header, so this counts as the same one although it
    // is 97 bytes long. `tail` tells one such file from another in the backup checks.
    Bytes file = Header();
    file.push_back(tail);
    return file;
}

// The entries as the built file holds them at the table offset.
std::vector<TImgEntry> TableOf(const Bytes& file, std::uint32_t tableOffset, std::size_t count) {
    // An entry takes 8 bytes. The range must lie inside the file, since subspan does not check it.
    return container::ParseImgTable(std::span(file).subspan(tableOffset, count * 8));
}

// The range must lie inside `bytes`: nothing is checked here, so tests that are unsure of the
// length assert it first.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// GoogleTest makes a new fixture for each test, so no test sees another's files. `temp` has to
// stay the first member, because the two paths are initialized from it.
class BuildTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path workDir = temp / "work";
    std::filesystem::path output = temp / "new.bin";

    // Checks that a file was built, not that it passed the build's own verification, so layouts
    // with entries that have no file can be used here. EXPECT is needed, as GoogleTest's ASSERT
    // macros do not work in a function that returns a value. A second call overwrites the first
    // build.
    Bytes Build(const WorkDirLayout& layout) {
        WriteWorkDir(workDir, layout);
        EXPECT_EQ(BuildFirmware(workDir, output).outcome, BuildOutcome::kBuilt);
        return ReadFile(output);
    }
};

// A whole C10 picture of 4 bytes: no palette, one palette run of 16 pixels.
const Bytes kSixteenPixels = {9, 0, 0xD0, 0};

// T = 1000 with ten entries and two second-table records: the table region is 1000..1096.
WorkDirLayout PlacementLayout(std::size_t secondItemSize) {
    // `secondItemSize` decides the case: Img1.bin starts at 96 + 894 = 990, so 10 bytes end
    // exactly at the table and 11 reach into it. Entries 4 to 9 have no file.
    WorkDirLayout layout;
    // Each entry has another Address, so none share an item, and an entry whose Address was left
    // alone can be recognized.
    for (std::uint32_t i = 0; i < 10; ++i) layout.entries.push_back({4, 4, 0x3000000 + i});
    layout.secondTable = Filled(16, 0x5C);
    layout.files["Img0.bin"] = Filled(894, 0xA0);  // ends at 990
    layout.files["Img1.bin"] = Filled(secondItemSize, 0xA1);
    layout.files["Img2.c10"] = WithTrailer(kSixteenPixels, 4, 4);
    layout.files["Img3.bin"] = Filled(5, 0xA3);
    return layout;
}

}  // namespace

// The boundary is inclusive: 990 + 10 = 1000 still lies in front. The picture then goes to 1096
// and takes 4 bytes, as its trailer stays out of the firmware; the raw item takes 1100 to 1105,
// and 6 bytes of footer give 1111.
TEST_F(BuildTest, AnItemEndingAtTheTableStaysInFrontTheNextMovesBehindTheSecondTable) {
    const Bytes file = Build(PlacementLayout(10));
    const auto table = TableOf(file, 1000, 10);
    EXPECT_EQ(table[0].Address, kLoadAddress + 96);
    EXPECT_EQ(table[1].Address, kLoadAddress + 990);
    EXPECT_EQ(table[2].Address, kLoadAddress + 1096);
    EXPECT_EQ(table[3].Address, kLoadAddress + 1100);
    EXPECT_EQ(table[4].Address, 0x3000004u);  // no file: the Address stays
    EXPECT_EQ(table[1].Width, 4);
    EXPECT_EQ(Slice(file, 990, 10), Filled(10, 0xA1));
    EXPECT_EQ(Slice(file, 1080, 16), Filled(16, 0x5C));
    EXPECT_EQ(Slice(file, 1096, 4), kSixteenPixels);
    EXPECT_EQ(Slice(file, 1100, 5), Filled(5, 0xA3));
    // Asserted before the footer is sliced, since a shorter file would be read past its end.
    ASSERT_EQ(file.size(), 1111u);
    EXPECT_EQ(Slice(file, 1105, 6), kFooter);
    EXPECT_EQ(container::ReadU32(&file[64]), file.size());
    // The expected header is the one from the work directory with nothing but the size field
    // changed, so this compares the 92 other bytes too.
    Bytes header = Header();
    container::WriteU32(&header[64], 1111);
    EXPECT_EQ(Slice(file, 0, 96), header);
}

// With 11 bytes the item would end at 1001, so it starts at 1096 instead. The 4-byte picture after
// it would fit into the free 10 bytes at 990 but follows at 1096 + 11 = 1107: once an item has
// moved, later ones do not go back.
TEST_F(BuildTest, AnItemReachingIntoTheTableMovesAndLeavesErasedFlashInFront) {
    const Bytes file = Build(PlacementLayout(11));
    const auto table = TableOf(file, 1000, 10);
    EXPECT_EQ(table[1].Address, kLoadAddress + 1096);
    EXPECT_EQ(table[2].Address, kLoadAddress + 1107);
    // The bytes left free are 0xFF and not zero; the search for the table depends on that.
    EXPECT_EQ(Slice(file, 990, 10), Filled(10, 0xFF));
}

// The ten entries end at 1080. The four zero bytes take the place of the second table, so the
// first item behind them starts at 1084.
TEST_F(BuildTest, WithAnEmptySecondTableFourZeroBytesEndThePictureTable) {
    WorkDirLayout layout = PlacementLayout(11);
    layout.secondTable.clear();
    const Bytes file = Build(layout);
    EXPECT_EQ(TableOf(file, 1000, 10)[1].Address, kLoadAddress + 1084);
    EXPECT_EQ(Slice(file, 1080, 4), Filled(4, 0));
}

// The item ends at 106, far in front of the table, so no item marks the end of the file. It
// follows from the tables: 8 bytes for the one entry and 8 for the second table end at 1016, where
// the footer goes.
TEST_F(BuildTest, TheFooterEndsTheFileAlsoWhenEveryItemLiesBeforeTheTables) {
    WorkDirLayout layout;
    layout.entries = {{1, 1, 0}};
    layout.secondTable = Filled(8, 0x5C);
    layout.files["Img0.bin"] = Filled(10, 0xA0);
    const Bytes file = Build(layout);
    ASSERT_EQ(file.size(), 1000u + 16 + 6);
    EXPECT_EQ(Slice(file, 1016, 6), kFooter);
    EXPECT_EQ(container::ReadU32(&file[64]), file.size());
}

TEST_F(BuildTest, WhichFileGivesTheItem) {
    WorkDirLayout layout;
    // Entry 1 has a side of 0; entries 2 and 3 have no file. None of the three may take up room,
    // so the item of entry 4 must follow that of entry 0 directly.
    layout.entries = {{2, 2, 0x3000000}, {0, 5, 0x3000001}, {2, 2, 0x3000002}, {2, 2, 0x3000003}, {2, 2, 0x3000004}};
    layout.files["Img0.c10"] = WithTrailer({9, 0, 0xC4, 0}, 1, 4);  // table and trailer sizes may differ
    layout.files["Img0.bin"] = Filled(50, 0xEE);                    // .c10 wins
    layout.files["Img1.bin"] = Filled(7, 0xEE);                     // zero side: nothing written
    layout.files["img4.BIN"] = Filled(3, 0xB4);                     // any letter case
    const Bytes file = Build(layout);
    const auto table = TableOf(file, 1000, 5);
    // Whole entries are compared: the sides stay those of the table, 2 x 2, although the picture's
    // trailer says 1 x 4.
    EXPECT_EQ(table[0], (TImgEntry{2, 2, kLoadAddress + 96}));
    EXPECT_EQ(Slice(file, 96, 4), (Bytes{9, 0, 0xC4, 0}));
    EXPECT_EQ(table[1], (TImgEntry{0, 5, 0x3000001}));
    EXPECT_EQ(table[2].Address, 0x3000002u);  // no file: the Address stays
    EXPECT_EQ(table[3].Address, 0x3000003u);
    EXPECT_EQ(table[4].Address, kLoadAddress + 100);
    // Starts at 100, right behind the 4 bytes of Img0.c10; had the 50 bytes of Img0.bin been used,
    // or the 7 of Img1.bin, it would start elsewhere.
    EXPECT_EQ(Slice(file, 100, 3), Filled(3, 0xB4));
}

// The first build fills the room in front of the table to the last byte: 96 + 50 + 50 + 4 = 200.
// The second has a picture 2 bytes larger.
TEST_F(BuildTest, ALargerPictureShiftsLaterItemsAndPushesOnePastTheTable) {
    WorkDirLayout layout;
    layout.tableOffset = 200;
    layout.entries = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    layout.files["Img0.c10"] = WithTrailer(Filled(50, 1), 1, 1);
    layout.files["Img1.bin"] = Filled(50, 2);
    layout.files["Img2.bin"] = Filled(4, 3);
    EXPECT_EQ(TableOf(Build(layout), 200, 3)[2].Address, kLoadAddress + 196);

    layout.files["Img0.c10"] = WithTrailer(Filled(52, 1), 1, 1);
    // The items now start at 96 and 148, and the last would take 198 to 202, past 200. It moves
    // behind the three entries, which end at 224, and the 4 zero bytes: 228.
    const auto table = TableOf(Build(layout), 200, 3);
    EXPECT_EQ(table[1].Address, kLoadAddress + 148);
    EXPECT_EQ(table[2].Address, kLoadAddress + 228);  // an empty second table: 4 zero bytes behind the table
}

// Each case damages a good layout in one place and expects the exact message. The existing output
// must keep its bytes, and neither a half-written file nor a backup may be left next to it.
TEST_F(BuildTest, RefusalsAndErrorsLeaveTheExistingOutputUntouched) {
    struct Case {
        const char* what;
        std::function<void(WorkDirLayout&)> damage;
        std::string error;  // empty: refused as a directory without its files
    };
    const std::vector<Case> cases = {
        {"no footer", [](WorkDirLayout&) {}, ""},
        {"a 3-byte c10",
         [](WorkDirLayout& s) {
             // Img1.bin is there too, but a .c10 comes before a .bin, so the build does read this
             // file. The same holds for the next case.
             s.files["Img1.c10"] = {9, 0, 0};
         },
         "Файл Img1.c10 короче 4 байт: в нём нет даже размеров картинки"},
        {"a c10 of its trailer alone", [](WorkDirLayout& s) { s.files["Img1.c10"] = WithTrailer({}, 4, 4); },
         "Img1.c10 повреждён: в его 0 байтах данных нет всех точек картинки 4 x 4"},
        {"a picture cut short",
         [](WorkDirLayout& s) {
             // Entry 5 had no file before, so this picture is the one thing that is new. The
             // message counts 10 bytes because the trailer does not belong to the picture's data.
             Bytes cut = SolidC10(36, 36);
             cut.resize(10);
             s.files["Img5.c10"] = WithTrailer(cut, 36, 36);
         },
         "Img5.c10 повреждён: в его 10 байтах данных нет всех точек картинки 36 x 36"},
        {"a trailer larger than the picture",
         [](WorkDirLayout& s) { s.files["Img2.c10"] = WithTrailer(kSixteenPixels, 4000, 4000); },
         "Img2.c10 повреждён: в его 4 байтах данных нет всех точек картинки 4000 x 4000"},
        {"a table of 9 bytes", [](WorkDirLayout& s) { s.secondTable = Filled(9, 0); },
         "Файл ScndTbl.bin имеет длину 9 байт, не кратную 8: каталог повреждён"},
    };
    for (const Case& c : cases) {
        // Without this an Img1.c10 or Img5.c10 from the case before would stay and cause that
        // case's error again.
        std::filesystem::remove_all(workDir);
        WorkDirLayout layout = PlacementLayout(10);
        c.damage(layout);
        WriteWorkDir(workDir, layout);
        // The footer is written along with the rest of the layout, so it can be taken away only
        // afterwards.
        if (c.error.empty()) std::filesystem::remove(workDir / "Footer.bin");
        WriteFile(output, {1, 2, 3});
        std::string error;
        // Starts as kBuilt so that the missing-files case passes only if the build really returns
        // kMissingFiles.
        BuildOutcome outcome = BuildOutcome::kBuilt;
        try {
            // The three bytes at the output are no firmware of this directory. Without the option
            // the build could stop for that reason, before it came to the damage under test.
            outcome = BuildFirmware(workDir, output, {.replaceOtherFirmware = true}).outcome;
        } catch (const std::exception& e) {
            error = e.what();
        }
        // Compared in the first case too, where it must stay empty: missing files are reported by
        // the outcome and not by an exception.
        EXPECT_EQ(error, c.error) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(outcome, BuildOutcome::kMissingFiles) << c.what;
        }
        EXPECT_EQ(ReadFile(output), (Bytes{1, 2, 3})) << c.what;
        EXPECT_EQ(FileNames(temp.path()), std::vector<std::string>{"new.bin"}) << c.what;  // no temporary left
    }

    WriteWorkDir(workDir, PlacementLayout(10));
    // One byte short of a header. The exception is checked inside and thrown on, so that the outer
    // macro still sees it.
    WriteFile(workDir / "Header.bin", Filled(95, 0));
    EXPECT_THROW(
        {
            try {
                BuildFirmware(workDir, output);
            } catch (const std::exception& e) {
                EXPECT_STREQ(e.what(), "Read beyond end of file");
                throw;
            }
        },
        std::exception);
}

// Building must need no more than read access to the work directory. The output lies outside it,
// in the temporary directory.
TEST_F(BuildTest, AReadOnlyWorkDirectoryBuilds) {
    WriteWorkDir(workDir, PlacementLayout(10));
    std::vector<std::filesystem::path> locked;
    // The paths are collected before anything is locked, and the directory itself comes last.
    for (const auto& entry : std::filesystem::directory_iterator(workDir)) locked.push_back(entry.path());
    locked.push_back(workDir);
    bool unwritable = true;
    // The call stands in front of &&, so it runs for each path even after one has failed.
    for (const auto& path : locked) unwritable = MakeUnwritable(path) && unwritable;
    // Not an ASSERT: that would leave the test before the files are made writable again, and the
    // temporary directory might then not be removable.
    EXPECT_EQ(BuildFirmware(workDir, output).outcome, BuildOutcome::kBuilt);
    for (const auto& path : locked) MakeWritable(path);
    // Some accounts can write in spite of the permissions. The build was checked even so, but the
    // test then proves nothing about read-only files and is marked as skipped.
    if (!unwritable) GTEST_SKIP() << "files cannot be made unwritable here";
}

// The first build may lay the items out differently from the original firmware, so the two files
// are not compared. What must survive are the items and the tables' contents; from the first build
// on, the file itself must no longer change.
TEST_F(BuildTest, UnpackBuildUnpackKeepsPicturesAndTablesAndRebuildsByteForByte) {
    WriteFile(temp / "fw.bin", FirmwareAroundTable());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "a", kAroundTableOffset).error, "");
    ASSERT_EQ(BuildFirmware(temp / "a", temp / "b.bin").outcome, BuildOutcome::kBuilt);
    ASSERT_EQ(Unpack(temp / "b.bin", temp / "b", kAroundTableOffset).error, "");

    EXPECT_EQ(FileNames(temp / "a"), FileNames(temp / "b"));
    for (const std::string& name : FileNames(temp / "a")) {
        // These two may differ rightly: the picture table holds the new Addresses and the header
        // the new length. The table's sides are compared separately below.
        if (name == "ImgTbl.bin" || name == "Header.bin") continue;
        EXPECT_EQ(ReadFile(temp / "a" / name), ReadFile(temp / "b" / name)) << name;
    }
    const auto before = container::ParseImgTable(ReadFile(temp / "a" / "ImgTbl.bin"));
    const auto after = container::ParseImgTable(ReadFile(temp / "b" / "ImgTbl.bin"));
    // Asserted so that the loop does not index past the shorter table.
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].Width, after[i].Width);
        EXPECT_EQ(before[i].Height, after[i].Height);
    }
    ASSERT_EQ(BuildFirmware(temp / "b", temp / "c.bin").outcome, BuildOutcome::kBuilt);
    EXPECT_EQ(ReadFile(temp / "b.bin"), ReadFile(temp / "c.bin"));
}

namespace {

// Work directories whose builds the literal placement and extent rules could
// not unpack again, or unpacked with other items. Items, one letter each:
//   c  a 10 x 10 picture (8 bytes)    L  a 128 x 128 picture (526 bytes)
//   b  a raw item of 40 bytes         B  a raw item of 104 bytes
struct RoundTripCase {
    // `what` names the case in failure messages. A record of the second table is 8 bytes, and
    // `items` gives one entry per letter, in table order.
    const char* what;
    std::uint32_t tableOffset;
    std::size_t secondTableRecords;
    std::string items;
};

// Can be called repeatedly for one case and gives the same layout, so the test uses it both to
// write the directory and as the expected second table.
WorkDirLayout RoundTripLayout(const RoundTripCase& c) {
    WorkDirLayout layout;
    layout.tableOffset = c.tableOffset;
    layout.secondTable = Filled(8 * c.secondTableRecords, 0x5C);  // never an acceptable entry
    for (std::size_t i = 0; i < c.items.size(); ++i) {
        const std::uint16_t side = c.items[i] == 'L' ? 128 : 10;
        layout.entries.push_back({side, side, 0x3000000 + static_cast<std::uint32_t>(i)});
        switch (c.items[i]) {
            case 'c':
            case 'L': layout.files[workdir::PictureFileName(i)] = WithTrailer(SolidC10(side, side), side, side); break;
            // Filled with the index plus one, so that two raw items of the same size differ and
            // none looks like the 0xFF in front of the tables.
            case 'b': layout.files[workdir::RawItemFileName(i)] = Filled(40, static_cast<std::uint8_t>(i + 1)); break;
            default: layout.files[workdir::RawItemFileName(i)] = Filled(104, static_cast<std::uint8_t>(i + 1)); break;
        }
    }
    return layout;
}

// Has to choose between the two names as RoundTripLayout does: a new letter for a picture must be
// added in both.
std::string ItemName(char kind, std::size_t index) {
    return kind == 'c' || kind == 'L' ? workdir::PictureFileName(index) : workdir::RawItemFileName(index);
}

}  // namespace

// Unpacking has to find each item's end from the file alone, which is hard next to the gap and the
// tables. In "cbLc" the items take 96 to 104 and 104 to 144, and the 526-byte picture does not fit
// in front of 200, so 56 bytes of 0xFF follow the raw item. In "Bcb" 96 + 104 = 200 leaves no gap.
TEST_F(BuildTest, EveryBuildUnpacksAgainAndRebuildsByteForByte) {
    const std::vector<RoundTripCase> cases = {
        {"raw item last", 200, 2, "cLb"},
        {"raw item in front of the jump", 200, 2, "cbLc"},
        {"every item in front, no second table", 1000, 0, "ccb"},
        {"every item in front, two records", 1000, 2, "cbb"},
        {"no second table, a jump", 200, 0, "cLcb"},
        {"an item ending exactly at T", 200, 1, "Bcb"},
        {"raw items on both sides", 300, 3, "bcBLbcb"},
    };
    for (const RoundTripCase& c : cases) {
        // Both directories are emptied, since the cases have different item names and the file
        // lists are compared. The output may stay: it has the same header and counts as an earlier
        // build.
        std::filesystem::remove_all(temp.path() / "again");
        std::filesystem::remove_all(workDir);
        WriteWorkDir(workDir, RoundTripLayout(c));
        const build::BuildReport first = BuildFirmware(workDir, output);
        EXPECT_EQ(first.verificationFailure, "") << c.what;

        const UnpackRun unpacked = Unpack(output, temp / "again", c.tableOffset);
        ASSERT_EQ(unpacked.error, "") << c.what;
        EXPECT_EQ(ReadFile(temp / "again" / "ScndTbl.bin"), RoundTripLayout(c).secondTable) << c.what;
        EXPECT_EQ(FileNames(temp / "again"), FileNames(workDir)) << c.what;
        for (std::size_t i = 0; i < c.items.size(); ++i) {
            const std::string name = ItemName(c.items[i], i);
            const Bytes before = ReadFile(workDir / name);
            const Bytes after = ReadFile(temp / "again" / name);
            // A raw item may come back followed by the 0xFF bytes in front of the tables.
            ASSERT_GE(after.size(), before.size()) << c.what << ' ' << name;
            // The item's own bytes come first and whatever follows must be 0xFF. In "cbLc" the raw
            // item of 40 bytes may come back with up to 56 more.
            EXPECT_EQ(Slice(after, 0, before.size()), before) << c.what << ' ' << name;
            EXPECT_EQ(Slice(after, before.size(), after.size() - before.size()),
                      Filled(after.size() - before.size(), 0xFF))
                << c.what << ' ' << name;
        }
        const build::BuildReport second = BuildFirmware(temp / "again", temp / "again.bin");
        EXPECT_EQ(second.verificationFailure, "") << c.what;
        // Holds in spite of longer raw items: one that has taken in the gap, such as 104 to 200,
        // ends exactly at the table offset, stays in front, and the next item moves as before.
        EXPECT_EQ(ReadFile(temp / "again.bin"), ReadFile(output)) << c.what;
    }
}

// These directories can be built, but the result would not unpack to the same items. The build
// then still writes the file and reports the first difference, unlike the refusals, which write
// nothing.
TEST_F(BuildTest, AFailedVerificationNamesTheFirstDifferenceAndKeepsTheNewFile) {
    struct Case {
        const char* what;
        std::function<void(WorkDirLayout&)> change;
        std::string failure;
    };
    const std::vector<Case> cases = {
        {"a raw item that starts with the picture tag",
         [](WorkDirLayout& s) { s.files["Img1.bin"] = Bytes{9, 0, 0xD0, 0, 1, 2}; },
         "Img1.bin распаковывается как Img1.c10"},
        {"a trailer other than the table's size",
         [](WorkDirLayout& s) {
             // The data must cover the 17 points the trailer claims, or the build would refuse the
             // picture as cut short before it came to compare the sizes.
             s.files["Img2.c10"] = WithTrailer({9, 0, 0xD0, 0, 0xC1, 0}, 17, 1);
         },
         "Img2.c10: размер картинки в его окончании не совпадает с размером 4 x 4 в таблице картинок"},
        {"an entry without its file, pointing behind the file's end",
         [](WorkDirLayout& s) { s.files.erase("Img3.bin"); },
         "запись 3: нет файла Img3.c10 или Img3.bin; её прежний адрес 2001388h оставлен и указывает за конец нового "
         "файла (новый файл не распаковывается: запись 3: Read beyond end of file)"},
        {"an entry without its file, pointing into another item",
         [](WorkDirLayout& s) {
             // Without its file the entry keeps the Address set next. It lies 2 bytes into
             // Img0.bin, which starts at 96, so unpacking takes a new item to start at 98 and ends
             // Img0.bin there.
             s.files.erase("Img3.bin");
             s.entries[3].Address = kLoadAddress + 98;
         },
         "запись 3: нет файла Img3.c10 или Img3.bin; её прежний адрес 2000062h оставлен и указывает внутрь нового "
         "файла (Img0.bin распаковывается короче: 2 байт вместо 894)"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(workDir);
        WorkDirLayout layout = PlacementLayout(10);
        // Entries 4 to 9 have no files and would be reported in place of the fault under test.
        layout.entries.resize(4);
        // Matters only where Img3.bin is removed; otherwise the build puts the item's new Address
        // here. 5000 is 1388h and lies far behind the file's end.
        layout.entries[3].Address = kLoadAddress + 5000;
        c.change(layout);
        WriteWorkDir(workDir, layout);
        const build::BuildReport report = BuildFirmware(workDir, output);
        EXPECT_EQ(report.verificationFailure, c.failure) << c.what;
        EXPECT_FALSE(report.Verified()) << c.what;
        // The whole new file is there, and its length is the one reported.
        EXPECT_EQ(ReadFile(output).size(), report.newLength) << c.what;
        // Never a success: the failure comes first, then the file not to flash.
        const auto lines = build::BuildReportLines(report);
        // Asserted because the next checks index the first two lines.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].text, "Сборка завершена, но проверка не пройдена: " + c.failure + ".") << c.what;
        EXPECT_EQ(lines[1].text, "Не прошивайте этот файл: " + output.string() + ".") << c.what;
        EXPECT_TRUE(lines[0].warning && lines[1].warning) << c.what;
        for (const auto& line : lines) EXPECT_EQ(line.text.find("успешно"), std::string::npos) << c.what;
    }
}

// The benchmarks' sample firmware, whose gap in front of the tables is
// 0xFF as in the phone's files: unpacked by the search and built back
// unchanged, it is the original byte for byte, and the search finds its
// table where it was (with zeros in the gap it found it 8 bytes early).
TEST_F(BuildTest, AnUnchangedSampleFirmwareBuildsBackByteForByteAndIsFoundAgain) {
    const bench::SyntheticFirmware sample = bench::MakeFirmware(300, 16, 500);
    WriteFile(temp / "fw.bin", sample.bytes);
    const UnpackRun first = Unpack(temp / "fw.bin", workDir);
    ASSERT_EQ(first.error, "");
    // The unpack got no table offset and had to search. A wrong one would make the rebuilt file
    // meaningless, so the test stops here.
    ASSERT_EQ(first.tableOffset, sample.tableOffset);
    const build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_TRUE(report.Verified()) << report.verificationFailure;
    EXPECT_FALSE(report.otherSearchResult);
    EXPECT_EQ(ReadFile(output), sample.bytes);
    EXPECT_EQ(container::FindPictureTable(ReadFile(output), kLoadAddress), sample.tableOffset);
    // Searches once more through the unpacker, so that both users of the search agree on the built
    // file.
    EXPECT_EQ(Unpack(output, temp / "again").tableOffset, sample.tableOffset);
}

// A raw item that ends exactly at T with 8 bytes that form an entry of at
// most 128 x 128: the search stops there, 8 bytes early, and the build says
// so (a warning, the build itself a success).
TEST_F(BuildTest, ABuildWarnsWhenTheSearchWouldFindTheTableElsewhere) {
    // Five entries, each with a file, so that no kept Address fails the verification and the
    // search result is the one thing to report. Img0.bin takes all the room in front of the table,
    // and Img1.bin goes behind it.
    WorkDirLayout layout = PlacementLayout(10);
    layout.entries.resize(5);  // the search window's five entries
    layout.files["Img4.bin"] = Filled(3, 0xA4);
    layout.files["Img0.bin"] = Filled(904, 0xA0);  // 96..1000
    const Bytes entryLike = {4, 0, 4, 0, 0, 0, 0, 0};
    // The last 8 bytes of the item land at 992 to 1000, just where an entry in front of the table
    // would be. They read as a 4 x 4 picture with Address 0.
    std::copy(entryLike.begin(), entryLike.end(), layout.files["Img0.bin"].end() - 8);
    WriteWorkDir(workDir, layout);
    const build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_TRUE(report.Verified()) << report.verificationFailure;
    ASSERT_TRUE(report.otherSearchResult);
    EXPECT_EQ(report.otherSearchResult->found, 992u);
    EXPECT_EQ(container::FindPictureTable(ReadFile(output), kLoadAddress), 992u);
    const auto lines = build::BuildReportLines(report);
    // 992 is 3E0h and 1000 is 3E8h: the text must name both the offset that would be found and the
    // one to enter by hand.
    const std::string warning =
        "Внимание: автоматический поиск найдёт в новом файле таблицу по адресу 3E0h, а не по 3E8h: распаковывайте "
        "его с адресом 3E8 вручную.";
    // Searched for by its text, as its place among the other lines is not what is tested.
    const auto line = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l.text == warning; });
    ASSERT_NE(line, lines.end());
    EXPECT_TRUE(line->warning);
    EXPECT_EQ(lines[0].text, "Сборка завершена успешно.");

    // Without those bytes the search finds T and nothing is said.
    layout.files["Img0.bin"] = Filled(904, 0xA0);
    WriteWorkDir(workDir, layout);
    EXPECT_FALSE(BuildFirmware(workDir, output).otherSearchResult);
}

// A table offset set 80 MiB off by hand: only the last 64 KiB of the gap
// are written, the rest stays a hole (zeros), and the file still checks.
TEST_F(BuildTest, AVeryLongGapIsFilledOnlyInFrontOfTheTables) {
    // The five items together end at 1012, so the gap runs from there almost up to 80 MiB.
    WorkDirLayout layout = PlacementLayout(10);
    layout.entries.resize(5);
    layout.files["Img4.bin"] = Filled(3, 0xA4);
    layout.tableOffset = 80u << 20;
    WriteWorkDir(workDir, layout);
    const build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_TRUE(report.Verified()) << report.verificationFailure;
    // Reads single bytes so that a file of over 80 MiB need not be loaded. The offset must lie
    // inside the file, as the end-of-file value also becomes 0xFF in the cast.
    const auto byteAt = [&](std::uint64_t offset) {
        std::ifstream file(output, std::ios::binary);
        file.seekg(static_cast<std::streamoff>(offset));
        return static_cast<std::uint8_t>(file.get());
    };
    const std::uint64_t tailStart = layout.tableOffset - build::kFilledTailOfLongGap;
    // The three offsets sit on the edges: the last byte of the hole, the first filled one and the
    // one directly in front of the table.
    EXPECT_EQ(byteAt(tailStart - 1), 0);
    EXPECT_EQ(byteAt(tailStart), 0xFF);
    EXPECT_EQ(byteAt(layout.tableOffset - 1), 0xFF);
    EXPECT_FALSE(report.otherSearchResult);
}

// A kept Address need not be an error. Here it is the start of another item, so no item is cut
// short and the check passes, whereas 2 bytes further on it would split Img0.bin. The entry is
// still named, as a warning in front of the success line.
TEST_F(BuildTest, EntriesWithoutTheirFileAreNamedFirst) {
    WorkDirLayout layout = PlacementLayout(10);
    layout.entries.resize(4);
    layout.entries[3].Address = kLoadAddress + 96;  // the start of Img0.bin: unpacked again, it shares that item
    layout.files.erase("Img3.bin");
    WriteWorkDir(workDir, layout);
    const build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_EQ(report.keptAddresses,
              std::vector<std::string>{"Запись 3: нет файла Img3.c10 или Img3.bin; её прежний адрес 2000060h оставлен "
                                       "и указывает внутрь нового файла."});
    EXPECT_TRUE(report.Verified()) << report.verificationFailure;
    const auto lines = build::BuildReportLines(report);
    EXPECT_EQ(lines[0].text, report.keptAddresses[0]);
    EXPECT_TRUE(lines[0].warning);
    EXPECT_EQ(lines[1].text, "Сборка завершена успешно.");
    EXPECT_EQ(TableOf(ReadFile(output), 1000, 5)[3].Address, kLoadAddress + 96);  // the Address stays
}

// Two entries share an item when they had the same Address in the table and their files have the
// same bytes. The steps below take away one condition at a time and look at where the next item
// starts.
TEST_F(BuildTest, EntriesSharingAnItemKeepSharingIt) {
    // Entries 3 and 4 of the sample share one 2 x 2 picture at 1096.
    WriteFile(temp / "fw.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "a", kSampleTableOffset).error, "");
    const build::BuildReport first = BuildFirmware(temp / "a", temp / "b.bin");
    EXPECT_EQ(first.verificationFailure, "");
    const Bytes built = ReadFile(temp / "b.bin");
    const auto table = TableOf(built, kSampleTableOffset, 7);
    EXPECT_EQ(table[3].Address, table[4].Address);
    // Entry 5 follows after the length of one picture; with two copies it would lie twice as far
    // away.
    EXPECT_EQ(table[5].Address, table[3].Address + SolidC10(2, 2).size());  // one copy only

    // Unpacked and built again: the same file (a fixed point).
    ASSERT_EQ(Unpack(temp / "b.bin", temp / "b", kSampleTableOffset).error, "");
    EXPECT_EQ(BuildFirmware(temp / "b", temp / "c.bin").verificationFailure, "");
    EXPECT_EQ(ReadFile(temp / "c.bin"), built);

    // One of them replaced: each gets its own item.
    WriteFile(temp / "b" / "Img4.c10", WithTrailer(SolidC10(2, 2, 0x07E0), 2, 2));
    const build::BuildReport replaced = BuildFirmware(temp / "b", temp / "d.bin");
    EXPECT_EQ(replaced.verificationFailure, "");
    const auto apart = TableOf(ReadFile(temp / "d.bin"), kSampleTableOffset, 7);
    // The Addresses in the table are still equal, but the bytes differ now, so the second picture
    // is placed directly behind the first.
    EXPECT_EQ(apart[4].Address, apart[3].Address + SolidC10(2, 2).size());

    // The same bytes at two addresses of the table stay two copies.
    WriteFile(temp / "b" / "Img4.c10", ReadFile(temp / "b" / "Img3.c10"));
    auto entries = container::ParseImgTable(ReadFile(temp / "b" / "ImgTbl.bin"));
    // Now the bytes are equal and the Addresses are not. The value itself does not matter, as the
    // build gives the entry a new one; that it differs is enough.
    entries[4].Address += 2;
    WriteFile(temp / "b" / "ImgTbl.bin", container::SerializeImgTable(entries));
    EXPECT_EQ(BuildFirmware(temp / "b", temp / "e.bin").verificationFailure, "");
    const auto twoCopies = TableOf(ReadFile(temp / "e.bin"), kSampleTableOffset, 7);
    EXPECT_EQ(twoCopies[4].Address, twoCopies[3].Address + SolidC10(2, 2).size());
}

TEST_F(BuildTest, AFirstEntryWithoutItemKeepingAnAddressBehindTheFileStillUnpacks) {
    // Every item fits in front of the table at 1000; the first entry's
    // Address lies far behind the new file.
    WorkDirLayout layout;
    // A side of 0 means that the entry has no item and keeps its Address, here 96 MiB behind the
    // load address. The verification must pass over it, and unpacking must not take it for the
    // place where the items begin.
    layout.entries = {{0, 0, kLoadAddress + 0x6000000}, {1, 1, 0x3000001}, {1, 1, 0x3000002}};
    layout.secondTable = Filled(16, 0x5C);
    layout.files["Img1.bin"] = Filled(10, 0xA1);
    layout.files["Img2.bin"] = Filled(20, 0xA2);
    WriteWorkDir(workDir, layout);
    const build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_EQ(report.verificationFailure, "");
    ASSERT_EQ(Unpack(output, temp / "again", 1000).error, "");
    // No item lies behind the tables, so the second table is followed by the footer alone. Its 16
    // bytes must come back without any of the footer.
    EXPECT_EQ(ReadFile(temp / "again" / "ScndTbl.bin"), layout.secondTable);
}

// The backup is meant to hold the firmware from before the first build. It is therefore made once
// and not replaced by later builds, which would otherwise overwrite it with an earlier result.
TEST_F(BuildTest, TheReplacedFileIsKeptOnceAsBak) {
    const std::filesystem::path backup = temp / "new.bin.bak";
    WriteWorkDir(workDir, PlacementLayout(10));

    EXPECT_EQ(BuildFirmware(workDir, output).backup, std::nullopt);  // a new file: nothing to keep
    EXPECT_FALSE(std::filesystem::exists(backup));
    const Bytes firstBuild = ReadFile(output);

    WriteFile(output, Original(1));  // the firmware the folder came from
    build::BuildReport report = BuildFirmware(workDir, output);
    EXPECT_EQ(report.backup, backup);
    EXPECT_EQ(ReadFile(backup), Original(1));
    EXPECT_EQ(ReadFile(output), firstBuild);
    // The lines on kept Addresses, however many there are, and two more come before this one,
    // hence the computed index.
    EXPECT_EQ(build::BuildReportLines(report)[report.keptAddresses.size() + 2].text,
              "Исходный файл сохранён: " + backup.string());

    BuildFirmware(workDir, output);  // the .bak keeps the first original
    EXPECT_EQ(ReadFile(backup), Original(1));

    // Removed first, so that a backup found afterwards could only come from this build.
    std::filesystem::remove(backup);
    WriteFile(output, Original(4));
    EXPECT_EQ(BuildFirmware(workDir, output, {.keepBackup = false}).backup, std::nullopt);
    EXPECT_FALSE(std::filesystem::exists(backup));

    // A .bak that is a dangling link, or a link to another file: the copy
    // goes under the next name, and the report says why.
    std::filesystem::create_symlink(temp / "nowhere", backup);
    // exists() follows a link and would call a dangling one absent, so a build relying on it might
    // write through the link. The original must end up in .bak.1 and the link stay as it is.
    WriteFile(output, Original(7));
    report = BuildFirmware(workDir, output);
    EXPECT_EQ(report.backup, temp / "new.bin.bak.1");
    EXPECT_EQ(ReadFile(temp / "new.bin.bak.1"), Original(7));
    EXPECT_EQ(build::BuildReportLines(report)[report.keptAddresses.size() + 2].text,
              "Исходный файл сохранён: " + (temp / "new.bin.bak.1").string() + " (" + backup.string() +
                  " — не обычный файл)");
    BuildFirmware(workDir, output);  // .bak.1 keeps the first original now
    EXPECT_EQ(ReadFile(temp / "new.bin.bak.1"), Original(7));
    // Both are cleared so that the failing builds below start without a backup; for a link this
    // removes the link itself.
    std::filesystem::remove(temp / "new.bin.bak.1");
    std::filesystem::remove(backup);

    WriteFile(output, Original(5));
    WriteFile(workDir / "Img1.bin", {});  // refused below: a failed build keeps both files
    WriteFile(workDir / "Img2.c10", {9});
    EXPECT_THROW(BuildFirmware(workDir, output), std::exception);
    EXPECT_EQ(ReadFile(output), Original(5));
    EXPECT_FALSE(std::filesystem::exists(backup));
    // With a backup already there, the failed build must not touch it either.
    WriteFile(backup, {6});
    EXPECT_THROW(BuildFirmware(workDir, output), std::exception);
    EXPECT_EQ(ReadFile(backup), (Bytes{6}));
}

// Without the option the build returns an outcome instead of throwing, and leaves both the file
// and the folder around it as they were, so that a caller can ask and then call again.
TEST_F(BuildTest, AnotherFirmwareAtTheTargetIsReplacedOnlyWhenAskedTo) {
    WriteWorkDir(workDir, PlacementLayout(10));
    for (const Bytes& other : {Bytes{1, 2, 3}, Bytes(200, 0x77)}) {  // shorter than a header, or another header
        WriteFile(output, other);
        EXPECT_EQ(BuildFirmware(workDir, output).outcome, BuildOutcome::kOtherFirmware);
        EXPECT_EQ(ReadFile(output), other);
        EXPECT_FALSE(std::filesystem::exists(temp / "new.bin.bak"));
    }
    EXPECT_EQ(build::OtherFirmwareSentence(output),
              output.string() + ": это другая прошивка (её заголовок не совпадает с Header.bin).");
    EXPECT_EQ(BuildFirmware(workDir, output, {.replaceOtherFirmware = true}).outcome, BuildOutcome::kBuilt);
    // What is kept is the file from the loop's last round, 200 bytes of 0x77: the option allows
    // the replacement but does not turn off the backup.
    EXPECT_EQ(ReadFile(temp / "new.bin.bak"), Bytes(200, 0x77));
    // An earlier build of it (the same header, another size field) goes on.
    EXPECT_EQ(BuildFirmware(workDir, output).outcome, BuildOutcome::kBuilt);
}

TEST_F(BuildTest, TheReportSaysHowTheSizeChangedAndWarnsWhenTheFileGrew) {
    WorkDirLayout layout = PlacementLayout(10);
    layout.entries.resize(4);  // each with its file
    WriteWorkDir(workDir, layout);
    build::BuildReport report = BuildFirmware(workDir, output);
    // The tables end at 1000 + 32 + 16 = 1048, followed by 4 and 5 bytes of items and 6 of footer.
    // The lengths are then set by hand, since the lines are made from the report alone and the
    // cases need round numbers.
    ASSERT_EQ(report.newLength, 1063u);
    report.newLength = 1111;
    report.otherSearchResult.reset();  // four entries: too few for the search window
    struct Case {
        std::uint32_t recordedLength;
        std::vector<std::string> lastLines;  // the size line, then the warning
    };
    // The percentage is of the old length: 111 of 1000 is shown as 11, while small ones keep one
    // decimal, so 6 of 1105 gives 0,5 and 1 of 1110 gives 0,1 rather than 0. With an old length of
    // 0 there is nothing to divide by and the percentage is left out.
    const std::vector<Case> cases = {
        {1200, {"Размер: исходная прошивка 1200 байт, новый файл 1111 байт (-89)."}},
        {1111, {"Размер: исходная прошивка 1111 байт, новый файл 1111 байт (без изменений)."}},
        {1000,
         {"Размер: исходная прошивка 1000 байт, новый файл 1111 байт (+111).",
          "Внимание: новый файл длиннее исходного на 111 байт (+11 %)."}},
        {1105,
         {"Размер: исходная прошивка 1105 байт, новый файл 1111 байт (+6).",
          "Внимание: новый файл длиннее исходного на 6 байт (+0,5 %)."}},
        {1110,
         {"Размер: исходная прошивка 1110 байт, новый файл 1111 байт (+1).",
          "Внимание: новый файл длиннее исходного на 1 байт (+0,1 %)."}},
        {0,
         {"Размер: исходная прошивка 0 байт, новый файл 1111 байт (+1111).",
          "Внимание: новый файл длиннее исходного на 1111 байт."}},
    };
    for (const Case& c : cases) {
        report.recordedLength = c.recordedLength;
        const std::vector<build::ReportLine> lines = build::BuildReportLines(report);
        std::vector<std::string> last;
        // Skips the success line and the one after it. No file was replaced here, so no backup
        // line comes in between.
        for (std::size_t i = 2; i < lines.size(); ++i) last.push_back(lines[i].text);  // behind the check
        EXPECT_EQ(last, c.lastLines) << c.recordedLength;
        // The last line is a warning exactly when the file grew; the size line alone is not one.
        EXPECT_EQ(lines.back().warning, c.lastLines.size() == 2) << c.recordedLength;
    }
}
