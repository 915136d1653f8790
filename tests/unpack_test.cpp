/*
 * Runs whole unpack jobs on firmware images built in memory and checks what they report and leave
 * on disk. A test writes an image into the temporary folder, calls Unpack and compares the
 * recorded outcome, the files, or both. Success, a result code, an error message and a stop are
 * kept apart as different endings. Where a run does not succeed, the checks on its work directory
 * expect earlier files untouched and a newly created folder gone.
 */
#include <gtest/gtest.h>

#include <map>

#include "firmware_builder.h"
#include "temp_dir.h"
#include "unpack/unpack_job.h"
#include "unpack_runner.h"
#include "workdir/work_directory_files.h"

using namespace testing_support;
using container::TImgEntry;

namespace {

// The range must lie within bytes: offset + count is not checked against the size.
Bytes Slice(const Bytes& bytes, std::size_t offset, std::size_t count) {
    return Bytes(bytes.begin() + offset, bytes.begin() + offset + count);
}

// Members are initialised in declaration order, so temp must stay ahead of the two paths built
// from it. workDir is only a name until something creates the folder, which lets a test see
// whether a run left one behind.
class UnpackTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path firmwarePath = temp / "second.bin";
    std::filesystem::path workDir = temp / "second";

    void WriteFirmware(const Bytes& bytes) { WriteFile(firmwarePath, bytes); }
    Bytes Work(const std::string& name) { return ReadFile(workDir / name); }
};

}  // namespace

TEST_F(UnpackTest, SearchFindsTheTableAndEveryFileHoldsItsBytes) {
    const Bytes fw = SampleFirmware();
    WriteFirmware(fw);
    const UnpackRun run = Unpack(firmwarePath, workDir);

    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result, 0);
    EXPECT_FALSE(run.stopped);
    EXPECT_EQ(run.tableOffset, kSampleTableOffset);
    EXPECT_EQ(FileNames(workDir),
              (std::vector<std::string>{"Firmware.info", "Footer.bin", "Header.bin", "Img0.c10", "Img1.bin", "Img2.c10",
                                        "Img3.c10", "Img4.c10", "Img5.bin", "Img6.c10", "ImgTbl.bin", "ScndTbl.bin"}));
    EXPECT_EQ(Work("Header.bin"), Slice(fw, 0, 96));
    EXPECT_EQ(Work("ImgTbl.bin"), Slice(fw, kSampleTableOffset, 7 * 8));
    EXPECT_EQ(Work("ScndTbl.bin"), Slice(fw, 1080, 16));
    EXPECT_EQ(Work("Footer.bin"), kFooter);
    // Two little-endian 32-bit values: 00 04 00 00 is the table offset 1024, 00 00 00 02 the load
    // address 0x02000000.
    EXPECT_EQ(Work("Firmware.info"), (Bytes{0x00, 0x04, 0, 0, 0, 0, 0, 0x02}));
    EXPECT_EQ(Work("Img0.c10"), WithTrailer(SolidC10(10, 10), 10, 10));
    EXPECT_EQ(Work("Img1.bin"), Slice(fw, 200, 100));
    EXPECT_EQ(Work("Img2.c10"), WithTrailer({9, 0, 0x01, 0x00, 0xF8, 0x7E}, 1, 1));  // odd walk: one byte more
    EXPECT_EQ(Work("Img3.c10"), WithTrailer(SolidC10(2, 2), 2, 2));
    EXPECT_EQ(Work("Img4.c10"), Work("Img3.c10"));  // shared address
    EXPECT_EQ(Work("Img5.bin"), Slice(fw, 1200, 100));
    EXPECT_EQ(Work("Img6.c10"), WithTrailer(SolidC10(4, 4), 4, 4));
}

TEST_F(UnpackTest, PhasesAndProgress) {
    WriteFirmware(SampleFirmware());
    const UnpackRun run = Unpack(firmwarePath, workDir.string() + "/");  // a trailing separator is fine
    // Percentages are index * 100 / 7 rounded to the nearest whole number, not cut off: index 2
    // gives 28.57 and shows 29, index 6 gives 85.71 and shows 86. An extra, missing or reordered
    // call fails the comparison too.
    const std::vector<std::pair<std::string, int>> expected = {
        {unpack::kPhaseSearch, 0},        {unpack::kPhaseReadTable, 0},     {unpack::kPhaseSaveTables, 0},
        {unpack::kPhaseSavePictures, 0},  {unpack::kPhaseSavePictures, 14},  // index 1 of 7
        {unpack::kPhaseSavePictures, 29}, {unpack::kPhaseSavePictures, 43}, {unpack::kPhaseSavePictures, 57},
        {unpack::kPhaseSavePictures, 71}, {unpack::kPhaseSavePictures, 86},  // never 100
    };
    EXPECT_EQ(run.progress, expected);
}

TEST_F(UnpackTest, ManualOffsetTakesTheFirstEntryWhateverItHolds) {
    WriteFirmware(SampleFirmware({0, 7, 0x12345678}));
    // With the offset given, an odd entry 0 does not fail the job: it yields no item file of
    // either kind, the next item is still written, and its 8 bytes stay in the saved table.
    const UnpackRun run = Unpack(firmwarePath, workDir, kSampleTableOffset);
    EXPECT_EQ(run.error, "");
    EXPECT_FALSE(std::filesystem::exists(workDir / "Img0.c10"));
    EXPECT_FALSE(std::filesystem::exists(workDir / "Img0.bin"));
    EXPECT_TRUE(std::filesystem::exists(workDir / "Img1.bin"));
    EXPECT_EQ(Work("ImgTbl.bin").size(), 7u * 8);
}

TEST_F(UnpackTest, ResultCodes) {
    Bytes badSize = SampleFirmware();
    // One changed header byte is enough for the structure check to refuse the file, and no work
    // directory is left.
    badSize[64] += 1;
    WriteFirmware(badSize);
    EXPECT_EQ(Unpack(firmwarePath, workDir).result, unpack::kBadFileStructure);
    EXPECT_FALSE(std::filesystem::exists(workDir));

    WriteFirmware(SampleFirmware());
    // Only the last level of the path may be missing: the job does not create parents.
    EXPECT_EQ(Unpack(firmwarePath, temp / "missing-parent" / "dir").result, unpack::kCannotCreateDirectory);
    WriteFile(temp / "plain-file", {1});
    EXPECT_EQ(Unpack(firmwarePath, temp / "plain-file").result, unpack::kCannotCreateDirectory);

    WriteFirmware(FirmwareBuilder().Build(20000));
    // A missing table is reported through the result code alone, so a caller that looks only at
    // the error text would take this run for a success.
    const UnpackRun notFound = Unpack(firmwarePath, workDir);
    EXPECT_EQ(notFound.result, unpack::kTableNotFound);
    EXPECT_EQ(notFound.error, "");
    EXPECT_FALSE(std::filesystem::exists(workDir));  // created for the run, and removed again empty
}

TEST_F(UnpackTest, ManualOffsetOfAllOnesSearches) {
    WriteFirmware(SampleFirmware());
    // 0xFFFFFFFF is taken as a request to search, not as a position, so the offset found comes
    // back.
    EXPECT_EQ(Unpack(firmwarePath, workDir, 0xFFFFFFFF).tableOffset, kSampleTableOffset);
}

TEST_F(UnpackTest, AnEarlierUnpackLeavesNoItemFilesBehindOtherFilesStay) {
    WriteFirmware(SampleFirmware());
    std::filesystem::create_directory(workDir);
    WriteFile(workDir / "img0.C10", {1, 2, 3});  // replaced under its own name
    WriteFile(workDir / "Img6.c10", {1, 2, 3});  // replaced ...
    WriteFile(workDir / "IMG6.C10", {1, 2, 3});  // ... and the same name in another case removed
    WriteFile(workDir / "Img2.bin", {4, 5});     // entry 2 is a picture now
    WriteFile(workDir / "IMG99.c10", {6});       // past the table
    WriteFile(workDir / "Img007.c10", {7});      // not a name the unpack gives
    WriteFile(workDir / "notes.txt", {8});
    // Has an item's name past the seven entries but is a folder, which the cleanup must leave
    // alone.
    std::filesystem::create_directory(workDir / "Img8.bin");

    // A stopped unpack removes nothing.
    Unpack(firmwarePath, workDir, unpack::kSearchForTable, [](std::stop_source& stop, const std::string& text) {
        // The stop comes as soon as the picture phase is announced, with the stale files still in
        // place, so the next run has the full set to clear.
        if (text == unpack::kPhaseSavePictures) stop.request_stop();
    });
    EXPECT_TRUE(std::filesystem::exists(workDir / "IMG99.c10"));

    EXPECT_EQ(Unpack(firmwarePath, workDir).error, "");
    // The bytes are new but the spelling on disk stays img0.C10; no second Img0.c10 joins it.
    EXPECT_EQ(Work("img0.C10"), WithTrailer(SolidC10(10, 10), 10, 10));
    // Names sort by byte value, so img0.C10 comes after ScndTbl.bin. Img8.bin is absent because
    // FileNames does not list folders.
    EXPECT_EQ(FileNames(workDir),
              (std::vector<std::string>{"Firmware.info", "Footer.bin", "Header.bin", "Img007.c10", "Img1.bin",
                                        "Img2.c10", "Img3.c10", "Img4.c10", "Img5.bin", "Img6.c10", "ImgTbl.bin",
                                        "ScndTbl.bin", "img0.C10", "notes.txt"}));
    EXPECT_TRUE(std::filesystem::is_directory(workDir / "Img8.bin"));
}

TEST_F(UnpackTest, AReadOnlyFirmwareFileUnpacks) {
    WriteFirmware(SampleFirmware());
    if (!MakeUnwritable(firmwarePath)) GTEST_SKIP() << "the firmware file cannot be made unwritable here";
    EXPECT_EQ(Unpack(firmwarePath, workDir).error, "");
    MakeWritable(firmwarePath);
    EXPECT_TRUE(std::filesystem::exists(workDir / "Firmware.info"));
}

TEST_F(UnpackTest, FailuresEndTheJobWithAMessageAndChangeNothing) {
    struct Case {
        const char* what;
        std::vector<TImgEntry> table;  // at 1024
        std::string error;
        std::string note;  // the table was searched for
    };
    FirmwareBuilder fw;
    // Offset 900000 lies far past the end of the image. In the second case 1402 is 0x57A, which
    // added to the load address 0x2000000 gives the 200057A in the message.
    const std::vector<Case> cases = {
        {"item past the end",
         {fw.Entry(10, 10, 96), fw.Entry(1, 1, 1100), fw.Entry(1, 1, 1110), fw.Entry(1, 1, 1120),
          fw.Entry(1, 1, 900000)},
         "Read beyond end of file",
         "Таблица картинок или картинки выходят за конец файла: файл повреждён или это не файл прошивки."},
        {"raw item starting in the footer",
         {fw.Entry(10, 10, 96), fw.Entry(1, 1, 1100), fw.Entry(1, 1, 1110), fw.Entry(1, 1, 1120), fw.Entry(1, 1, 1402)},
         "Данные записи 4 (адрес 200057A) начинаются в последних 6 байтах файла (Footer.bin) или за ними",
         ""},
    };
    // An earlier unpack of another firmware, in a folder of the user's.
    const std::filesystem::path earlier = temp / "earlier";
    WriteFile(temp / "other.bin", SampleFirmware());
    ASSERT_EQ(Unpack(temp / "other.bin", earlier).error, "");
    std::map<std::string, Bytes> before;
    for (const std::string& name : FileNames(earlier)) before[name] = ReadFile(earlier / name);

    for (const Case& c : cases) {
        Bytes bytes =
            fw.Put(96, SolidC10(10, 10)).Put(1016, Bytes(8, 0xFF)).Table(kSampleTableOffset, c.table).Build(1400);
        WriteFirmware(bytes);
        // A failed expectation does not end the loop, so a folder left by the previous case is
        // cleared before it can spoil this one's check.
        std::filesystem::remove_all(workDir);
        const UnpackRun run = Unpack(firmwarePath, workDir);
        EXPECT_EQ(run.error, c.error) << c.what;
        EXPECT_EQ(run.note, c.note) << c.what;
        EXPECT_EQ(run.result, 0) << c.what;
        EXPECT_FALSE(std::filesystem::exists(workDir)) << c.what;  // the folder it created is gone again

        EXPECT_EQ(Unpack(firmwarePath, earlier).error, c.error) << c.what;
        std::map<std::string, Bytes> after;
        for (const auto& entry : std::filesystem::directory_iterator(earlier)) {
            after[entry.path().filename().string()] = ReadFile(entry.path());
        }
        EXPECT_EQ(after, before) << c.what;  // not one file of the earlier unpack replaced, nothing added
    }
}

TEST_F(UnpackTest, AFileShorterThanTheHeaderFailsWithoutWritingAnything) {
    WriteFirmware(Bytes(50, 1));
    const UnpackRun run = Unpack(firmwarePath, workDir);
    EXPECT_EQ(run.error, "Read beyond end of file");
    EXPECT_FALSE(std::filesystem::exists(workDir));
    EXPECT_EQ(Unpack(temp / "absent.bin", workDir).error, "File not found");
}

TEST_F(UnpackTest, AStopRequestEndsTheJobQuietlyChangingNothing) {
    WriteFirmware(SampleFirmware());
    const UnpackRun run =
        Unpack(firmwarePath, workDir, unpack::kSearchForTable, [](std::stop_source& stop, const std::string& text) {
            if (text == unpack::kPhaseSavePictures) stop.request_stop();
        });
    // A stopped run has an empty error and result 0, just like a success; only the stopped flag
    // tells them apart.
    EXPECT_EQ(run.error, "");
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.stopped);
    EXPECT_FALSE(std::filesystem::exists(workDir));
}
