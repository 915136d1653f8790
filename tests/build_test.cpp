#include <gtest/gtest.h>

#include <map>

#include "build/firmware_assembly.h"
#include "container/byte_order.h"
#include "container/work_directory.h"
#include "firmware_builder.h"
#include "temp_dir.h"
#include "unpack_runner.h"

using namespace testing_support;
using build::BuildFirmware;
using build::BuildOutcome;
using container::TImgEntry;

namespace {

struct WorkDirLayout {
    std::uint32_t tableOffset = 1000;
    std::vector<TImgEntry> entries;
    Bytes secondTable;
    std::map<std::string, Bytes> files;  // Img<N>.c10 / Img<N>.bin
};

Bytes Header() {
    Bytes header(96);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(i);
    return header;
}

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

// The entries as the built file holds them at the table offset.
std::vector<TImgEntry> TableOf(const Bytes& file, std::uint32_t tableOffset, std::size_t count) {
    return container::ParseImgTable(std::span(file).subspan(tableOffset, count * 8));
}

Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

class BuildTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path workDir = temp / "work";
    std::filesystem::path output = temp / "new.bin";

    Bytes Build(const WorkDirLayout& layout) {
        WriteWorkDir(workDir, layout);
        EXPECT_EQ(BuildFirmware(workDir, output), BuildOutcome::kBuilt);
        return ReadFile(output);
    }
};

// T = 1000 with ten entries and two second-table records: the table region is 1000..1096.
WorkDirLayout PlacementSpec(std::size_t secondItemSize) {
    WorkDirLayout layout;
    for (std::uint32_t i = 0; i < 10; ++i) layout.entries.push_back({4, 4, 0x3000000 + i});
    layout.secondTable = Filled(16, 0x5C);
    layout.files["Img0.bin"] = Filled(894, 0xA0);  // ends at 990
    layout.files["Img1.bin"] = Filled(secondItemSize, 0xA1);
    layout.files["Img2.c10"] = WithTrailer(Filled(4, 0xA2), 4, 4);
    layout.files["Img3.bin"] = Filled(5, 0xA3);
    return layout;
}

}  // namespace

TEST_F(BuildTest, AnItemEndingAtTheTableStaysInFrontTheNextMovesBehindTheSecondTable) {
    const Bytes file = Build(PlacementSpec(10));
    const auto table = TableOf(file, 1000, 10);
    EXPECT_EQ(table[0].Address, kLoadAddress + 96);
    EXPECT_EQ(table[1].Address, kLoadAddress + 990);
    EXPECT_EQ(table[2].Address, kLoadAddress + 1096);
    EXPECT_EQ(table[3].Address, kLoadAddress + 1100);
    EXPECT_EQ(table[4].Address, 0x3000004u);  // no file: the Address stays
    EXPECT_EQ(table[1].Width, 4);
    EXPECT_EQ(Slice(file, 990, 10), Filled(10, 0xA1));
    EXPECT_EQ(Slice(file, 1080, 16), Filled(16, 0x5C));
    EXPECT_EQ(Slice(file, 1096, 4), Filled(4, 0xA2));
    EXPECT_EQ(Slice(file, 1100, 5), Filled(5, 0xA3));
    ASSERT_EQ(file.size(), 1111u);
    EXPECT_EQ(Slice(file, 1105, 6), kFooter);
    EXPECT_EQ(container::ReadU32(&file[64]), file.size());
    Bytes header = Header();
    container::WriteU32(&header[64], 1111);
    EXPECT_EQ(Slice(file, 0, 96), header);
}

TEST_F(BuildTest, AnItemReachingIntoTheTableMovesAndLeavesZerosInFront) {
    const Bytes file = Build(PlacementSpec(11));
    const auto table = TableOf(file, 1000, 10);
    EXPECT_EQ(table[1].Address, kLoadAddress + 1096);
    EXPECT_EQ(table[2].Address, kLoadAddress + 1107);
    EXPECT_EQ(Slice(file, 990, 10), Filled(10, 0));
}

TEST_F(BuildTest, WithAnEmptySecondTableAMovedItemLandsBehindThePictureTable) {
    WorkDirLayout layout = PlacementSpec(11);
    layout.secondTable.clear();
    const Bytes file = Build(layout);
    EXPECT_EQ(TableOf(file, 1000, 10)[1].Address, kLoadAddress + 1080);
}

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
    layout.entries = {{2, 2, 0x3000000}, {0, 5, 0x3000001}, {2, 2, 0x3000002}, {2, 2, 0x3000003}, {2, 2, 0x3000004}};
    layout.files["Img0.c10"] = WithTrailer({9, 0, 0xC4, 0}, 9, 9);  // the trailer's size is not consulted
    layout.files["Img0.bin"] = Filled(50, 0xEE);                     // .c10 wins
    layout.files["Img1.bin"] = Filled(7, 0xEE);                      // zero side: nothing written
    layout.files["Img2.c10"] = WithTrailer({}, 2, 2);                // size 0: nothing written, Address set
    layout.files["img4.BIN"] = Filled(3, 0xB4);                      // any letter case
    const Bytes file = Build(layout);
    const auto table = TableOf(file, 1000, 5);
    EXPECT_EQ(table[0], (TImgEntry{2, 2, kLoadAddress + 96}));
    EXPECT_EQ(Slice(file, 96, 4), (Bytes{9, 0, 0xC4, 0}));
    EXPECT_EQ(table[1], (TImgEntry{0, 5, 0x3000001}));
    EXPECT_EQ(table[2].Address, kLoadAddress + 100);
    EXPECT_EQ(table[3].Address, 0x3000003u);
    EXPECT_EQ(table[4].Address, kLoadAddress + 100);
    EXPECT_EQ(Slice(file, 100, 3), Filled(3, 0xB4));
}

TEST_F(BuildTest, ALargerPictureShiftsLaterItemsAndPushesOnePastTheTable) {
    WorkDirLayout layout;
    layout.tableOffset = 200;
    layout.entries = {{1, 1, 0}, {1, 1, 0}, {1, 1, 0}};
    layout.files["Img0.c10"] = WithTrailer(Filled(50, 1), 1, 1);
    layout.files["Img1.bin"] = Filled(50, 2);
    layout.files["Img2.bin"] = Filled(4, 3);
    EXPECT_EQ(TableOf(Build(layout), 200, 3)[2].Address, kLoadAddress + 196);

    layout.files["Img0.c10"] = WithTrailer(Filled(52, 1), 1, 1);
    const auto table = TableOf(Build(layout), 200, 3);
    EXPECT_EQ(table[1].Address, kLoadAddress + 148);
    EXPECT_EQ(table[2].Address, kLoadAddress + 224);
}

TEST_F(BuildTest, RefusalsAndErrorsLeaveTheExistingOutputUntouched) {
    struct Case {
        const char* what;
        std::function<void(WorkDirLayout&)> damage;
        std::string error;  // empty: refused as a directory without its files
    };
    const std::vector<Case> cases = {
        {"no footer", [](WorkDirLayout&) {}, ""},
        {"a 3-byte c10", [](WorkDirLayout& s) { s.files["Img1.c10"] = {9, 0, 0}; },
         "Файл Img1.c10 короче 4 байт: в нём нет даже размеров картинки"},
        {"a table of 9 bytes", [](WorkDirLayout& s) { s.secondTable = Filled(9, 0); },
         "Файл ScndTbl.bin имеет длину 9 байт, не кратную 8: каталог повреждён"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(workDir);
        WorkDirLayout layout = PlacementSpec(10);
        c.damage(layout);
        WriteWorkDir(workDir, layout);
        if (c.error.empty()) std::filesystem::remove(workDir / "Footer.bin");
        WriteFile(output, {1, 2, 3});
        std::string error;
        BuildOutcome outcome = BuildOutcome::kBuilt;
        try {
            outcome = BuildFirmware(workDir, output);
        } catch (const std::exception& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error) << c.what;
        if (c.error.empty()) {
            EXPECT_EQ(outcome, BuildOutcome::kMissingFiles) << c.what;
        }
        EXPECT_EQ(ReadFile(output), (Bytes{1, 2, 3})) << c.what;
        EXPECT_EQ(FileNames(temp.path()), std::vector<std::string>{"new.bin"}) << c.what;  // no temporary left
    }

    WriteWorkDir(workDir, PlacementSpec(10));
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

TEST_F(BuildTest, AReadOnlyWorkDirectoryBuilds) {
    WriteWorkDir(workDir, PlacementSpec(10));
    for (const auto& entry : std::filesystem::directory_iterator(workDir)) {
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_read);
    }
    std::filesystem::permissions(workDir, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_EQ(BuildFirmware(workDir, output), BuildOutcome::kBuilt);
    std::filesystem::permissions(workDir, std::filesystem::perms::owner_all);
}

TEST_F(BuildTest, UnpackBuildUnpackKeepsPicturesAndTablesAndRebuildsByteForByte) {
    WriteFile(temp / "fw.bin", FirmwareAroundTable());
    ASSERT_EQ(Unpack(temp / "fw.bin", temp / "a", kAroundTableOffset).error, "");
    ASSERT_EQ(BuildFirmware(temp / "a", temp / "b.bin"), BuildOutcome::kBuilt);
    ASSERT_EQ(Unpack(temp / "b.bin", temp / "b", kAroundTableOffset).error, "");

    EXPECT_EQ(FileNames(temp / "a"), FileNames(temp / "b"));
    for (const std::string& name : FileNames(temp / "a")) {
        if (name == "ImgTbl.bin" || name == "Header.bin") continue;
        EXPECT_EQ(ReadFile(temp / "a" / name), ReadFile(temp / "b" / name)) << name;
    }
    const auto before = container::ParseImgTable(ReadFile(temp / "a" / "ImgTbl.bin"));
    const auto after = container::ParseImgTable(ReadFile(temp / "b" / "ImgTbl.bin"));
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].Width, after[i].Width);
        EXPECT_EQ(before[i].Height, after[i].Height);
    }
    ASSERT_EQ(BuildFirmware(temp / "b", temp / "c.bin"), BuildOutcome::kBuilt);
    EXPECT_EQ(ReadFile(temp / "b.bin"), ReadFile(temp / "c.bin"));
}
