/*
 * Drives the command-line picture tool from outside, as a user would, and checks its exit status,
 * its printed text and the files it leaves behind. The fixture writes a small firmware and unpacks
 * it into a working folder before each test, so the tests share no state and can run in any order.
 * Within a test the commands depend on one another: export, import, replace and watch work on that
 * folder, and build turns it back into a firmware. Expected pictures come from calling the codec
 * and resampling code directly. Exit status 0 stands for success, 1 for input that was refused or
 * not found, 2 for arguments that make no sense and 130 for an interrupted watch.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "cli_runner.h"
#include "codec/decoder.h"
#include "codec/rgb565.h"
#include "firmware_builder.h"
#include "pictures/picture_files.h"
#include "pictures/resampling.h"
#include "temp_dir.h"
#include "test_colors.h"

using namespace testing_support;
using pictures::Bitmap;
using pictures::MakeColor;

namespace {

// A 2 x 2 picture of four colours, row by row.
Bitmap Row4(const std::vector<pictures::Color>& colors) {
    // The list takes the place of the bitmap's own pixels, so the caller has to pass exactly four
    // colours to match 2 x 2.
    Bitmap bitmap(2, 2);
    bitmap.pixels() = colors;
    return bitmap;
}

// Items on both sides of the table: 0 10x10, 2 1x1, 3 and 4 2x2, 6 4x4
// pictures; 1 and 5 raw.
class CliBatchTest : public ::testing::Test {
protected:
    // Must stay declared before work: members are initialised in the order of declaration, and
    // work is built from temp.
    TempDir temp;
    std::filesystem::path work = temp / "work";

    // Unpacks the firmware anew for each test. The table offset is given in hexadecimal: 96 here
    // is the 150 that the JSON output reports.
    void SetUp() override {
        WriteFile(temp / "fw.bin", FirmwareAroundTable());
        const CommandResult run =
            RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " --table-offset 96");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // half-unpacked folder.
        ASSERT_EQ(run.status, 0) << run.output;
    }

    // Passes the text on as it is, so callers put paths through Quoted themselves; otherwise a
    // blank in a path would split it in two.
    CommandResult Cli(const std::string& arguments) { return RunCli(arguments); }
};

}  // namespace

// Compares the whole output rather than parts of it, so a changed label, tab or line order fails
// here. The directory is broken only after both good runs, because info needs Footer.bin.
TEST_F(CliBatchTest, InfoAndListDescribeTheDirectory) {
    CommandResult run = Cli("info " + Quoted(work));
    EXPECT_EQ(run.status, 0);
    // The count of 7 is that of the table's entries, raw 1 and 5 included; export, which counts
    // only real pictures, reports 5 for the same folder.
    EXPECT_EQ(run.output,
              "Адрес таблицы картинок-96h\nАдрес загрузки bin'а-2000000h\nКоличество картинок-7\nРазмер bin'а-340\n");
    run = Cli("list " + Quoted(work));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "index\twidth\theight\tkind\tbytes\n0\t10\t10\tc10\t12\n1\t5\t5\tbin\t40\n2\t1\t1\tc10\t10\n"
              "3\t2\t2\tc10\t10\n4\t2\t2\tc10\t10\n5\t8\t8\tbin\t100\n6\t4\t4\tc10\t10\n");
    std::filesystem::remove(work / "Footer.bin");
    run = Cli("info " + Quoted(work));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, work.string() + ": нет файлов Footer.bin\nКаталог не содержит необходимых файлов!\n");

    // A file in place of a folder gets a message of its own, and with --json too the error is
    // plain text.
    run = Cli("info --json " + Quoted(temp / "fw.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("fw.bin: это не каталог, а файл"), std::string::npos) << run.output;
}

// The same facts as the text output, with both addresses given twice: as a decimal number and as a
// string of hexadecimal digits. 0x96 is 150 and 0x2000000 is 33554432.
TEST_F(CliBatchTest, InfoAndListAsJson) {
    CommandResult run = Cli("info --json " + Quoted(work));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output,
              "{\"table_offset\":150,\"table_offset_hex\":\"96\",\"load_address\":33554432,"
              "\"load_address_hex\":\"2000000\",\"pictures\":7,\"firmware_size\":340}\n");
    run = Cli("list --json " + Quoted(work));
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(
        run.output.starts_with("[\n  {\"index\":0,\"width\":10,\"height\":10,\"kind\":\"c10\",\"bytes\":12},\n"))
        << run.output;
    // The comma after the brace belongs to the check: entry 5 is followed by entry 6, and the
    // check after this one wants no comma after the last entry.
    EXPECT_NE(run.output.find("{\"index\":5,\"width\":8,\"height\":8,\"kind\":\"bin\",\"bytes\":100},"),
              std::string::npos);
    EXPECT_TRUE(run.output.ends_with("\"bytes\":10}\n]\n")) << run.output;
}

// The full round trip: export, edit two pictures, import, build, then unpack the result and
// compare it with the working folder. Each step uses the files of the one before, hence the
// ASSERTs on the exit statuses.
TEST_F(CliBatchTest, ExportEditImportBuildAndUnpackAgain) {
    CommandResult run = Cli("export " + Quoted(work) + " " + Quoted(temp / "out"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(FileNames(temp / "out"), (std::vector<std::string>{"Img0.png", "Img2.png", "Img3.png", "Img4.png",
                                                                 "Img6.png", "contact-sheet.png"}));
    // Framed cells of 24 x 31 (pictures up to 16 x 10, a line of text), 4
    // pixels apart, three columns; pictures centred.
    const Bitmap sheet = pictures::ReadPictureFile(temp / "out" / "contact-sheet.png");
    EXPECT_EQ(sheet.width(), 4u + 3 * 28);
    EXPECT_EQ(sheet.height(), 4u + 3 * 35);
    // Cells start at 4 + 28 * column and 4 + 35 * row, and the 16 x 10 picture area begins 4
    // pixels inside the cell, at (8, 8) for entry 0.
    EXPECT_EQ(sheet.Pixel(4, 4), MakeColor(128, 128, 128));    // entry 0's frame
    // The leftmost column of the picture: 8 + (16 - 10) / 2 = 11. It fills the height of the area,
    // so its top row is 8.
    EXPECT_EQ(sheet.Pixel(11, 8), MakeColor(248, 0, 0));       // its picture, 10 x 10
    // Entry 1's cell starts at x = 32 and its area at (36, 8). Centring 5 x 5 in it, rounded down,
    // gives 36 + 5 = 41 and 8 + 2 = 10.
    EXPECT_EQ(sheet.Pixel(41, 10), MakeColor(160, 160, 160));  // entry 1, raw, 5 x 5
    // Third row, first column: the cell starts at (4, 74) and its area at (8, 78). The picture
    // then covers x 14 to 17 and y 81 to 84, so this pixel lies inside it.
    EXPECT_EQ(sheet.Pixel(15, 83), MakeColor(248, 0, 0));      // entry 6, the last, 4 x 4 on the last row

    // Two pictures edited as in an image editor: one with a transparent pixel.
    std::filesystem::create_directory(temp / "edited");
    Bitmap two(2, 2, kBlue);
    // The name differs in case from the exported Img3.png, and import has to match it to entry 3
    // all the same. The flags run row by row, so only the top left pixel is transparent.
    pictures::WritePictureFile(temp / "edited" / "img3.PNG", two, {true, false, false, false});
    Bitmap four(4, 4);
    // Sixteen different reds, 0 to 240 in steps of 16, so a misplaced pixel would show. The last
    // one, i = 15, lands at (3, 3) and is looked up again at the end.
    for (std::uint32_t i = 0; i < 16; ++i) four.pixels()[i] = MakeColor(static_cast<std::uint8_t>(i * 16), 64, 0);
    pictures::WritePictureFile(temp / "edited" / "Img6.png", four);
    run = Cli("import " + Quoted(work) + " " + Quoted(temp / "edited"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Заменено: 2, отказано: 0"), std::string::npos) << run.output;

    ASSERT_EQ(Cli("build " + Quoted(work) + " " + Quoted(temp / "new.bin")).status, 0);
    ASSERT_EQ(Cli("unpack " + Quoted(temp / "new.bin") + " " + Quoted(temp / "again") + " --table-offset 96").status,
              0);
    // Goes through the files of the working folder, where the import has already put the edited
    // pictures, so those have to survive build and unpack byte for byte as well. The table and the
    // header are left out of the comparison.
    for (const std::string& name : FileNames(work)) {
        if (name == "ImgTbl.bin" || name == "Header.bin") continue;
        EXPECT_EQ(ReadFile(temp / "again" / name), ReadFile(work / name)) << name;
    }
    const auto three = codec::DecodePictureWithTransparency(ReadFile(temp / "again" / "Img3.c10"));
    EXPECT_EQ(three.transparent, (std::vector<bool>{true, false, false, false}));
    // The stored format keeps 5, 6 and 5 bits a colour, so expected colours go through Reduced
    // before they are compared.
    EXPECT_EQ(three.bitmap.Pixel(1, 1), Reduced(kBlue));
    EXPECT_EQ(codec::DecodePicture(ReadFile(temp / "again" / "Img6.c10")).Pixel(3, 3), Reduced(MakeColor(240, 64, 0)));
}

// Once the entries no longer fit on one page of at most 2048 x 8192, the sheet is split into
// numbered files and the plain name contact-sheet.png is not used.
TEST_F(CliBatchTest, ALongContactSheetGoesOnNumberedPages) {
    // 3,000 more entries of 64 x 64 without item files: empty framed cells.
    Bytes table = ReadFile(work / "ImgTbl.bin");
    // Each entry takes eight bytes, starting with width and height, low byte first. They are
    // appended, so entries 0 to 6 keep their numbers and their item files.
    for (int i = 0; i < 3000; ++i) table.insert(table.end(), {64, 0, 64, 0, 96, 0, 0, 2});
    WriteFile(work / "ImgTbl.bin", table);
    const CommandResult run = Cli("export " + Quoted(work) + " " + Quoted(temp / "out") + " --format PNG");
    ASSERT_EQ(run.status, 0) << run.output;
    // 3002 is the 3000 added entries plus the raw entries 1 and 5.
    EXPECT_NE(run.output.find(
                  "Выгружено картинок: 5 (записей без картинки: 3002); contact-sheet-1.png, contact-sheet-2.png\n"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(temp / "out" / "contact-sheet.png"));
    for (const char* name : {"contact-sheet-1.png", "contact-sheet-2.png"}) {
        const Bitmap page = pictures::ReadPictureFile(temp / "out" / name);
        EXPECT_LE(page.width(), 2048u) << name;
        EXPECT_LE(page.height(), 8192u) << name;
    }
    // With -q even the summary line is left out, though the folder already holds the files of the
    // first export.
    EXPECT_EQ(Cli("-q export " + Quoted(work) + " " + Quoted(temp / "out")).output, "");
}

// Exports one transparent pixel in three ways: as PNG transparency, painted over with a display
// colour, and as the stored C10 bytes.
TEST_F(CliBatchTest, ExportedPngsKeepTransparencyUnlessADisplayColourIsGiven) {
    WriteFile(work / "Img3.c10", {9, 2, 1, 0, 0x1F, 0, 0x41, 0, 0xC3, 1, 2, 0, 2, 0});  // first pixel transparent
    ASSERT_EQ(Cli("export " + Quoted(work) + " " + Quoted(temp / "a")).status, 0);
    std::vector<bool> transparent;
    pictures::ReadPictureFile(temp / "a" / "Img3.png", &transparent);
    EXPECT_EQ(transparent, (std::vector<bool>{true, false, false, false}));

    ASSERT_EQ(Cli("export " + Quoted(work) + " " + Quoted(temp / "b") + " --display-color 00FF00").status, 0);
    // 00FF00 comes back as 252 and not 255, because green keeps six bits: 255 / 4 is 63, and 63 *
    // 4 is 252.
    EXPECT_EQ(pictures::ReadPictureFile(temp / "b" / "Img3.png", &transparent).Pixel(0, 0), MakeColor(0, 252, 0));
    // The read above refilled the vector: a fully opaque picture yields one false for each pixel,
    // not an empty list.
    EXPECT_EQ(transparent, std::vector<bool>(4, false));

    ASSERT_EQ(Cli("export " + Quoted(work) + " " + Quoted(temp / "c") + " --format c10").status, 0);
    EXPECT_EQ(ReadFile(temp / "c" / "Img3.c10"), ReadFile(work / "Img3.c10"));
    // An unknown format is a mistake in the arguments, hence 2 and not 1.
    EXPECT_EQ(Cli("export " + Quoted(work) + " " + Quoted(temp / "d") + " --format gif").status, 2);
}

// Importing an unedited export must not write anything, whichever format it went through. The
// transparent pixel makes this stricter, since losing it on the way would count as an edit.
TEST_F(CliBatchTest, PicturesExportedAndImportedUneditedLeaveEveryFileUntouched) {
    WriteFile(work / "Img3.c10", {9, 2, 1, 0, 0x1F, 0, 0x41, 0, 0xC3, 1, 2, 0, 2, 0});  // first pixel transparent
    const auto before = std::filesystem::last_write_time(work / "Img3.c10");
    // Names and contents are paired by index. Both are taken after Img3.c10 has been rewritten, so
    // the snapshot includes the transparent picture.
    const std::vector<std::string> names = FileNames(work);
    std::vector<Bytes> contents;
    for (const auto& name : names) contents.push_back(ReadFile(work / name));
    for (const std::string format : {"png", "bmp", "c10"}) {
        const std::filesystem::path out = temp / format;
        ASSERT_EQ(Cli("export " + Quoted(work) + " " + Quoted(out) + " --format " + format).status, 0);
        // Leaves just the five pictures in the folder. Removing a file that does not exist is no
        // error, so the line suits each format whether or not it came with a sheet.
        std::filesystem::remove(out / "contact-sheet.png");
        const CommandResult run = Cli("import " + Quoted(work) + " " + Quoted(out));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Img3." + format + ": без изменений"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Заменено: 0, отказано: 0\nБез изменений: 5\n"), std::string::npos) << run.output;
    }
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(ReadFile(work / names[i]), contents[i]) << names[i];
    // Equal contents would not reveal a rewrite with the same bytes; the unchanged time does.
    EXPECT_EQ(std::filesystem::last_write_time(work / "Img3.c10"), before);

    // Uses the PNG from the first pass of the loop. Replace names the stored file, Img6.c10, where
    // import names the file it was given.
    const CommandResult same = Cli("replace " + Quoted(work) + " 6 " + Quoted(temp / "png" / "Img6.png"));
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.output, "Img6.c10: без изменений\n");
}

TEST_F(CliBatchTest, AnOpaquePixelOfTheMarkersValueStaysOpaqueThroughPngAndC10) {
    // No palette; the value 0x0001 as literal colours and a colour run: the
    // decoder shows it as the opaque colour (0, 0, 8).
    const Bytes picture = {9, 0, 0x02, 0x01, 0, 0x1F, 0, 0x82, 0x01, 0, 2, 0, 2, 0};
    WriteFile(work / "Img4.c10", picture);
    for (const std::string format : {"png", "c10"}) {
        const std::filesystem::path out = temp / format;
        // The second pass relies on the first: import must have left Img4.c10 exactly as written
        // above, or the c10 export would start from another picture.
        ASSERT_EQ(Cli("export " + Quoted(work) + " " + Quoted(out) + " --format " + format).status, 0);
        const CommandResult run = Cli("import " + Quoted(work) + " " + Quoted(out));
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Img4." + format + ": без изменений"), std::string::npos) << run.output;
        EXPECT_EQ(ReadFile(work / "Img4.c10"), picture) << format;
    }
    // Edited into another picture, such pixels stay opaque all the same.
    pictures::WritePictureFile(temp / "edited.png", Row4({MakeColor(0, 0, 8), kBlue, kBlue, MakeColor(7, 3, 15)}));
    ASSERT_EQ(Cli("replace " + Quoted(work) + " 4 " + Quoted(temp / "edited.png")).status, 0);
    const auto edited = codec::DecodePictureWithTransparency(ReadFile(work / "Img4.c10"));
    EXPECT_EQ(edited.transparent, std::vector<bool>(4, false));
    EXPECT_EQ(edited.bitmap.Pixel(0, 0), MakeColor(0, 0, 8));
    EXPECT_EQ(edited.bitmap.Pixel(1, 1), MakeColor(0, 0, 8));
}

// One folder with a file for each reason to refuse or skip, plus one good picture. A refusal must
// not stop the rest: Img6 still goes in, while the run as a whole ends with 1.
TEST_F(CliBatchTest, ImportRefusesWhatItCannotPutInAndChangesNothingForIt) {
    const std::filesystem::path in = temp / "in";
    std::filesystem::create_directory(in);
    pictures::WritePictureFile(in / "Img0.png", Bitmap(3, 3, kBlue));   // size
    pictures::WritePictureFile(in / "Img1.png", Bitmap(5, 5, kBlue));   // raw entry
    pictures::WritePictureFile(in / "Img99.bmp", Bitmap(1, 1, kBlue));  // no such entry
    WriteFile(in / "Img2.png", Bytes(20, 7));                           // unreadable
    // Neither of the two files wins, so both are refused and entry 3 keeps its picture. The names
    // differ in case, which does not make them different entries.
    pictures::WritePictureFile(in / "Img3.png", Bitmap(2, 2, kBlue));   // two files for 3
    pictures::WritePictureFile(in / "img3.bmp", Bitmap(2, 2, kBlue));
    pictures::WritePictureFile(in / "Img6.jpeg", Bitmap(4, 4, kBlue));  // accepted
    WriteFile(in / "notes.txt", {1});                                   // not taken, and why
    WriteFile(in / "Img9.gif", {1});
    pictures::WritePictureFile(in / "Img3 (copy).png", Bitmap(2, 2, kBlue));
    const Bytes before = ReadFile(work / "Img0.c10");

    const CommandResult run = Cli("import " + Quoted(work) + " " + Quoted(in));
    EXPECT_EQ(run.status, 1);
    // Refused are Img0, Img1, Img2, Img99 and both files for 3, six in all. The three files with
    // an unfit name or format are listed with a reason but not counted. The texts are searched for
    // one by one, so their order is not checked.
    for (const char* expected :
         {"Img0.png: не принята: размер 3 x 3 не совпадает с размером картинки 10 x 10 (--fit обрежет или дополнит "
          "белым, --scale масштабирует)",
          "Img1.png: не принята: у записи 1 нет картинки C10", "Img99.bmp: не принята: у записи 99 нет картинки C10",
          "Img2.png: не принята: файл не читается", "Img3.png: не принята: для записи 3 несколько файлов",
          "img3.bmp: не принята: для записи 3 несколько файлов", "Img6.jpeg: заменена", "Заменено: 1, отказано: 6",
          "Img9.gif: этот формат не читается (нужен PNG, BMP, JPEG или C10)\n",
          "Img3 (copy).png: имя не вида Img<N>.<формат>\n", "notes.txt: имя не вида Img<N>.<формат>\n"}) {
        EXPECT_NE(run.output.find(expected), std::string::npos) << expected << "\n" << run.output;
    }
    EXPECT_EQ(ReadFile(work / "Img0.c10"), before);
    // Still the solid picture that SetUp unpacked from the firmware.
    EXPECT_EQ(ReadFile(work / "Img3.c10"), WithTrailer(SolidC10(2, 2), 2, 2));

    const CommandResult absent = Cli("import " + Quoted(work) + " " + Quoted(temp / "absent"));
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(absent.output,
              "Каталог «" + (temp / "absent").string() + "» не читается: нет такого файла или каталога\n");

    // --fit puts the 3 x 3 picture in, extended with white.
    const CommandResult fitted = Cli("replace " + Quoted(work) + " 0 " + Quoted(in / "Img0.png") + " --fit");
    EXPECT_EQ(fitted.status, 0) << fitted.output;
    const Bitmap zero = codec::DecodePicture(ReadFile(work / "Img0.c10"));
    // The picture is put in the top left corner, covering (0, 0) to (2, 2). Centred it would begin
    // at (3, 3), and this pixel would be white.
    EXPECT_EQ(zero.Pixel(2, 2), Reduced(kBlue));
    EXPECT_EQ(zero.Pixel(9, 9), Reduced(pictures::kWhite));
    EXPECT_EQ(Cli("replace " + Quoted(work) + " 1 " + Quoted(in / "Img1.png")).status, 1);
    // An entry that holds no picture gives 1, but something that is not a number at all gives 2.
    EXPECT_EQ(Cli("replace " + Quoted(work) + " x " + Quoted(in / "Img1.png")).status, 2);
}

// --scale resamples to the entry's size (20 x 20 halved into the 10 x 10
// entry 0), for replace and import alike; with --fit it is refused.
TEST_F(CliBatchTest, ScaleResamplesToTheEntrysSizeAndExcludesFit) {
    // A checkerboard of single pixels, so each 2 x 2 block holds two red and two blue ones, and
    // picking one pixel instead of averaging would give a plain red or blue.
    Bitmap big(20, 20, kBlue);
    for (std::uint32_t y = 0; y < 20; ++y) {
        for (std::uint32_t x = 0; x < 20; ++x) {
            if ((x + y) % 2 == 0) big.SetPixel(x, y, MakeColor(200, 0, 0));
        }
    }
    const std::filesystem::path in = temp / "in";
    std::filesystem::create_directory(in);
    pictures::WritePictureFile(in / "Img0.png", big);
    // Resampled from the picture in memory; PNG is lossless, so the program starts from the same
    // pixels.
    const pictures::FlaggedPicture expected = pictures::Resampled({big, {}}, 10, 10);

    const CommandResult scaled = Cli("replace " + Quoted(work) + " 0 " + Quoted(in / "Img0.png") + " --scale");
    EXPECT_EQ(scaled.status, 0) << scaled.output;
    const Bitmap stored = codec::DecodePicture(ReadFile(work / "Img0.c10"));
    Bitmap reduced = expected.bitmap;
    for (pictures::Color& color : reduced.pixels()) color = Reduced(color);
    EXPECT_EQ(stored, reduced);
    // Half of 200 is 100, and half of 255 is 127.5, rounded up to 128.
    EXPECT_EQ(stored.Pixel(3, 3), Reduced(MakeColor(100, 0, 128)));  // each 2 x 2 block: half red, half blue

    const CommandResult both = Cli("import " + Quoted(work) + " " + Quoted(in) + " --scale --fit");
    EXPECT_EQ(both.status, 2);
    EXPECT_EQ(both.output, "Параметры --fit и --scale вместе не указываются\nСправка: c100pic-cli import --help\n");
    // Entry 0 already holds the scaled picture from the replace above, so import reports no change
    // only if it scales in just the same way.
    const CommandResult imported = Cli("import " + Quoted(work) + " " + Quoted(in) + " --scale");
    EXPECT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("Img0.png: без изменений"), std::string::npos) << imported.output;
}

// watch --once: an empty folder gets the pictures as PNG, and a second run
// puts in what differs, naming only the changes.
TEST_F(CliBatchTest, WatchOnceExportsIntoAnEmptyFolderThenImportsWhatDiffers) {
    const std::filesystem::path dir = temp / "edit";
    // The folder does not exist yet; the program has to create it.
    CommandResult run = Cli("watch " + Quoted(work) + " " + Quoted(dir) + " --once");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "Выгружено картинок: 5 в " + dir.string() + "\n");
    EXPECT_EQ(pictures::ReadPictureFile(dir / "Img0.png"), codec::DecodePicture(ReadFile(work / "Img0.c10")));

    pictures::WritePictureFile(dir / "Img0.png", Bitmap(10, 10, kBlue));
    pictures::WritePictureFile(dir / "Img3.png", Bitmap(7, 7, kBlue));  // another size: refused
    run = Cli("watch " + Quoted(work) + " " + Quoted(dir) + " --once");
    // One refused picture is enough for status 1, even though the other was put in.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("Img0.png: заменена"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Img3.png: не принята: размер 7 x 7"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("без изменений"), std::string::npos) << run.output;  // only the changes
    EXPECT_EQ(codec::DecodePicture(ReadFile(work / "Img0.c10")), Bitmap(10, 10, Reduced(kBlue)));
}

// Without --once, each file saved into the folder goes in once it is still,
// until Ctrl+C. (Not under Wine, whose start alone takes longer than the
// wait here.)
TEST_F(CliBatchTest, WatchPutsInEachSaveUntilInterrupted) {
    if (std::getenv("C100PIC_CLI_WINDOWS") != nullptr) GTEST_SKIP() << "timed for a native program";
    const std::filesystem::path dir = temp / "edit";
    // Fills the folder first, so the watch below starts from pictures equal to the entries and the
    // copied file is the only change.
    ASSERT_EQ(Cli("watch " + Quoted(work) + " " + Quoted(dir) + " --once").status, 0);
    // Written outside the watched folder and copied in later, so that the save happens while the
    // program is running.
    pictures::WritePictureFile(temp / "green.png", Bitmap(10, 10, kGreen));
    // The first pause lets the program start, the second lets it notice the file and wait until it
    // is still. The line ends with wait, so its status is the program's own. A shell without job
    // control starts background commands with SIGINT ignored, so the program has to set its own
    // handler to be stopped this way.
    const CommandResult run = RunShell(Quoted(CliPath()) + " watch " + Quoted(work) + " " + Quoted(dir) +
                                       " & pid=$!; sleep 1; cp " + Quoted(temp / "green.png") + " " +
                                       Quoted(dir / "Img0.png") + "; sleep 1.5; kill -INT $pid; wait $pid");
    // 128 + 2, the customary status after SIGINT, which is signal 2.
    EXPECT_EQ(run.status, 130) << run.output;
    EXPECT_NE(run.output.find("Img0.png: заменена"), std::string::npos) << run.output;
    EXPECT_EQ(codec::DecodePicture(ReadFile(work / "Img0.c10")), Bitmap(10, 10, Reduced(kGreen)));
}

// The whole batch in folders named with Cyrillic letters and blanks. The
// Windows build (C100PIC_CLI_WINDOWS, run under Wine, whose drive Z: is the
// root) is given the paths as Windows writes them: a drive letter and
// backslashes.
TEST_F(CliBatchTest, AWholeRunWorksInFoldersNamedInCyrillicWithBlanks) {
    const std::filesystem::path folder = temp / "Моя прошивка" / "картинки 1";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(temp / "fw.bin", folder / "прошивка.bin");
    // Only paths handed to the program, or expected in its messages, are rewritten. The test
    // itself opens files by their native paths, so /tmp/x stays as it is here and becomes Z:\tmp\x
    // for the Windows build.
    const auto given = [](const std::filesystem::path& path) {
        std::string text = path.string();
        if (std::getenv("C100PIC_CLI_WINDOWS") != nullptr) {
            std::replace(text.begin(), text.end(), '/', '\\');
            text = "Z:" + text;
        }
        return text;
    };
    const auto arg = [&](const std::filesystem::path& path) { return Quoted(given(path)); };
    ASSERT_EQ(
        Cli("unpack " + arg(folder / "прошивка.bin") + " " + arg(folder / "работа") + " --table-offset 96").status, 0);
    ASSERT_EQ(Cli("export " + arg(folder / "работа") + " " + arg(folder / "вывод")).status, 0);
    // The contact sheet is still in the folder this time, and import must succeed in spite of it.
    const CommandResult import = Cli("import " + arg(folder / "работа") + " " + arg(folder / "вывод"));
    ASSERT_EQ(import.status, 0) << import.output;
    ASSERT_EQ(Cli("build " + arg(folder / "работа") + " " + arg(folder / "новая прошивка.bin")).status, 0);
    // With nothing edited, unpacking and building must give back the firmware byte for byte.
    EXPECT_EQ(ReadFile(folder / "новая прошивка.bin"), ReadFile(temp / "fw.bin"));
    const CommandResult missing = Cli("info " + arg(folder / "нет такого"));
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.output, "Каталог не найден: " + given(folder / "нет такого") + "\n");
}
