#include <gtest/gtest.h>

#include <cstdlib>

#include <map>

#include "cli_runner.h"
#include "container/byte_order.h"
#include "firmware_builder.h"
#include "pictures/picture_files.h"
#include "temp_dir.h"

using namespace testing_support;
using pictures::Bitmap;
using pictures::MakeColor;

namespace {

using Files = std::map<std::string, Bytes>;

// The sample firmware unpacked (pictures 0 10x10, 2 1x1, 3 and 4 the same
// 2x2 picture, 6 4x4; 1 and 5 raw) as `original`, and a copy in which the
// user replaced pictures 0, 4 (the second showing of the 2x2 picture) and 6.
class CliSharingTest : public ::testing::Test {
protected:
    // Declared before the two paths below, whose initialisers use it: members are initialised in
    // the order of their declaration.
    TempDir temp;
    std::filesystem::path original = temp / "original";
    std::filesystem::path work = temp / "work";

    // A failed ASSERT here leaves SetUp at once and gtest then skips the test body, so each test
    // can rely on both folders and on all three replacements being in place.
    void SetUp() override {
        WriteFile(temp / "fw.bin", SampleFirmware());
        ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(original))));
        ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(work))));
        // Each new picture has the size of the entry it replaces. Entry 4 is changed while entry
        // 3, with the same original pixels, is not, so a match by content alone cannot tell which
        // of the two was meant.
        for (const auto& [index, side, color] :
             {std::tuple{0, 10, MakeColor(255, 255, 0)}, std::tuple{4, 2, MakeColor(0, 0, 255)},
              std::tuple{6, 4, MakeColor(0, 255, 0)}}) {
            const auto picture = temp / ("new" + std::to_string(index) + ".png");
            pictures::WritePictureFile(picture, Bitmap(side, side, color));
            const CommandResult run =
                RunCli("replace " + Quoted(work) + " " + std::to_string(index) + " " + Quoted(picture));
            ASSERT_EQ(run.status, 0) << run.output;
        }
    }

    // Another version of the firmware as a work directory: three new
    // pictures in front, the 1x1 picture gone, so entry N of `original`
    // is entry N + 3 (N < 2) or N + 2 (N > 2) there.
    std::filesystem::path VersionB() {
        // A test can call this only once: the folder name is fixed, and copy_file throws when its
        // destination already exists.
        const auto b = temp / "b";
        std::filesystem::create_directory(b);
        for (const char* name : {"Header.bin", "ScndTbl.bin", "Footer.bin", "Firmware.info"}) {
            std::filesystem::copy_file(original / name, b / name);
        }
        const Bytes table = ReadFile(original / "ImgTbl.bin");
        Bytes newTable;
        // Each new entry is 8 bytes: the width 3 at offset 0, the height 3 at offset 2, and zeros
        // after them. The colours 0x1111, 0x2222 and 0x3333 keep the three pictures different from
        // one another.
        for (std::uint16_t n = 0; n < 3; ++n) {
            Bytes entry(8, 0);
            container::WriteU16(&entry[0], 3);
            container::WriteU16(&entry[2], 3);
            newTable.insert(newTable.end(), entry.begin(), entry.end());
            WriteFile(b / ("Img" + std::to_string(n) + ".c10"),
                      WithTrailer(SolidC10(3, 3, static_cast<std::uint16_t>(0x1111 * (n + 1))), 3, 3));
        }
        // index walks the old entries and to the new ones. The continue for entry 2 also skips the
        // ++to at the end of the body, which closes the gap: 0 and 1 go to 3 and 4, while 3, 4, 5
        // and 6 go to 5, 6, 7 and 8.
        for (std::size_t index = 0, to = 3; index < 7; ++index) {
            if (index == 2) continue;
            newTable.insert(newTable.end(), table.begin() + static_cast<std::ptrdiff_t>(index * 8),
                            table.begin() + static_cast<std::ptrdiff_t>(index * 8 + 8));
            // An entry may be stored under either extension, so both are tried and the one found
            // is kept; only the number in the name changes.
            for (const char* kind : {".c10", ".bin"}) {
                const auto from = original / ("Img" + std::to_string(index) + kind);
                if (std::filesystem::exists(from)) {
                    std::filesystem::copy_file(from, b / ("Img" + std::to_string(to) + kind));
                }
            }
            ++to;
        }
        // The table now has 3 + 6 = 9 entries, or 72 bytes, in the same order as the numbered
        // picture files.
        WriteFile(b / "ImgTbl.bin", newTable);
        return b;
    }
};

}  // namespace

TEST_F(CliSharingTest, DiffListsWhatDiffersByPixelsWithDiffsStatuses) {
    // The statuses follow those of the diff tool: 1 when something differs, 0 when nothing does,
    // and 2 when the comparison could not be made.
    CommandResult run = RunCli("diff " + Quoted(original) + " " + Quoted(work));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "0: отличается\n4: отличается\n6: отличается\n");

    // A picture encoded anew (other bytes, same pixels) is no change.
    const auto same = temp / "same";
    std::filesystem::copy(original, same);
    // Going through a BMP keeps the pixels, while the tool's own encoder chooses the bytes anew.
    ASSERT_TRUE(Succeeded(RunCli("decode " + Quoted(original / "Img0.c10") + " " + Quoted(temp / "zero.bmp"))));
    ASSERT_TRUE(Succeeded(RunCli("encode " + Quoted(temp / "zero.bmp") + " " + Quoted(same / "Img0.c10"))));
    // Guards the check that follows: if both files had the same bytes, an empty diff would not
    // show that pixels are compared.
    ASSERT_NE(ReadFile(same / "Img0.c10"), ReadFile(original / "Img0.c10"));
    run = RunCli("diff " + Quoted(original) + " " + Quoted(same) + " --json");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.output, "[]\n");

    run = RunCli("diff " + Quoted(original) + " " + Quoted(temp / "nosuch"));
    EXPECT_EQ(run.status, 2);
    // A missing folder must be reported as missing, and the next check makes sure that the message
    // about a folder without the needed files is not printed for it as well.
    EXPECT_NE(run.output.find("Каталог не найден: " + (temp / "nosuch").string() + "\n"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("Каталог не содержит необходимых файлов!"), std::string::npos) << run.output;

    // The folder compared here has nine entries against seven, so 7 and 8 exist only on the second
    // side. The closing brace in the expected text shows that an added entry carries nothing but
    // its index and the kind of change.
    run =
        RunCli("diff " + Quoted(original) + " " + Quoted(VersionB()) + " --json --sheet " + Quoted(temp / "sheet.png"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("{\n    \"index\": 8,\n    \"change\": \"added\"\n  }"), std::string::npos) << run.output;
    EXPECT_TRUE(std::filesystem::exists(temp / "sheet.png"));
}

TEST_F(CliSharingTest, APackFindsItsPicturesInAnotherVersionAndItsUndoRestoresTheFolder) {
    // The original is given as a firmware file here; the test with many pictures gives an unpacked
    // folder instead. The name and the author are not ASCII, so they also have to survive the
    // command line.
    CommandResult run = RunCli("pack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " " +
                               Quoted(temp / "theme.zip") + " --name Тема --author Я");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, (temp / "theme.zip").string() + ": картинок в наборе: 3\n");

    const auto b = VersionB();
    // The snapshot maps file names to contents, so comparing two of them notices files that were
    // added or removed as well as files that were changed.
    const Files before = Everything(b);
    // A dry run has to succeed when every picture has found its place, yet leave neither a changed
    // file nor an undo pack.
    run = RunCli("apply " + Quoted(temp / "theme.zip") + " " + Quoted(b) + " --dry-run");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Everything(b), before);
    EXPECT_FALSE(std::filesystem::exists(temp / "b.undo.zip"));

    run = RunCli("apply " + Quoted(temp / "theme.zip") + " " + Quoted(b));
    ASSERT_EQ(run.status, 0) << run.output;
    // Without --undo the undo pack is put beside the folder and named after it, so folder b gets
    // b.undo.zip.
    EXPECT_NE(run.output.find("Отмена: c100pic-cli apply " + (temp / "b.undo.zip").string()), std::string::npos)
        << run.output;
    // 0 went to 3; of the two showings of the 2x2 picture the second (4 -> 6); 6 went to 8.
    Files expected = before;
    // Starting from the snapshot and replacing just three files also requires that the table, the
    // info file and the other showing of the 2x2 picture, now entry 5, stay as they were.
    expected["Img3.c10"] = ReadFile(work / "Img0.c10");
    expected["Img6.c10"] = ReadFile(work / "Img4.c10");
    expected["Img8.c10"] = ReadFile(work / "Img6.c10");
    EXPECT_EQ(Everything(b), expected);

    // Applied again (also as a dry run), every picture is already there: nothing moves, nothing is written.
    for (const char* dryRun : {" --dry-run", ""}) {
        // The undo path is named explicitly, so the check for u2.zip below shows that even a
        // requested undo pack is not written when there is nothing to undo.
        run = RunCli("apply " + Quoted(temp / "theme.zip") + " " + Quoted(b) + " --undo " + Quoted(temp / "u2.zip") +
                     dryRun);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Картинка 0: уже стоит на записи 3\nКартинка 4: уже стоит на записи 6\n"
                                  "Картинка 6: уже стоит на записи 8\n"),
                  std::string::npos)
            << run.output;
        // The summary counts, in order, pictures placed, already there, not found and refused. The
        // search starts at the colon, so it does not depend on the wording before the first
        // number.
        EXPECT_NE(run.output.find(": 0, уже стоит: 3, не найдено: 0, не принято: 0\n"), std::string::npos)
            << run.output;
        EXPECT_EQ(Everything(b), expected);
        EXPECT_FALSE(std::filesystem::exists(temp / "u2.zip"));
    }

    // An undo is a pack like any other and goes through the same apply command; afterwards the
    // folder must equal its snapshot to the byte.
    run = RunCli("apply " + Quoted(temp / "b.undo.zip") + " " + Quoted(b));
    ASSERT_EQ(run.status, 0) << run.output;
    Files restored = Everything(b);
    EXPECT_EQ(restored, before);
}

// 300 pictures more (4 x 4, each colour on six entries), 100 of them
// changed: the pack, its apply and its undo go through many batches on both
// cores and pair each picture with its own occurrence.
TEST_F(CliSharingTest, APackOfManyPicturesFindsEachOccurrenceAndItsUndoRestoresThem) {
    // The sample firmware uses entries 0 to 6, so the added ones start at 7.
    constexpr int kFirst = 7, kMore = 300;
    Bytes table = ReadFile(original / "ImgTbl.bin");
    for (int n = 0; n < kMore; ++n) {
        // The first four bytes are the width 4 and the height 4, low byte first, and must agree
        // with the trailer of the picture written next.
        table.insert(table.end(), {4, 0, 4, 0, 0, 0, 0, 2});
        // The product exceeds 16 bits for the later colours and is cut by the cast: 0x0841 * 50 is
        // 105650, which becomes 40114. The factor is odd, so the 50 values stay distinct even
        // after the cut. Entries whose n differ by a multiple of 50 get the same picture.
        WriteFile(original / ("Img" + std::to_string(kFirst + n) + ".c10"),
                  WithTrailer(SolidC10(4, 4, static_cast<std::uint16_t>(0x0841 * (n % 50 + 1))), 4, 4));
    }
    WriteFile(original / "ImgTbl.bin", table);
    const auto changed = temp / "changed", target = temp / "target";
    std::filesystem::copy(original, changed);
    std::filesystem::copy(original, target);
    // A step of 3 over 300 pictures changes 100 of them. As 3 and 50 have no common factor,
    // exactly two of the six showings of each colour change: of n = 0, 50, 100, 150, 200 and 250,
    // only 0 and 150 do. The new colours, 0xF800 to 0xF800 + 297, are distinct and match none of
    // the old ones.
    for (int n = 0; n < kMore; n += 3) {
        WriteFile(changed / ("Img" + std::to_string(kFirst + n) + ".c10"),
                  WithTrailer(SolidC10(4, 4, static_cast<std::uint16_t>(0xF800 + n)), 4, 4));
    }
    CommandResult run = RunCli("pack " + Quoted(original) + " " + Quoted(changed) + " " + Quoted(temp / "many.zip"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("картинок в наборе: 100"), std::string::npos) << run.output;

    run = RunCli("apply " + Quoted(temp / "many.zip") + " " + Quoted(target));
    ASSERT_EQ(run.status, 0) << run.output;
    // A replacement put on the wrong showing of its colour would leave two files wrong, so
    // equality of the whole folders proves the pairing.
    EXPECT_EQ(Everything(target), Everything(changed));
    run = RunCli("apply " + Quoted(temp / "target.undo.zip") + " " + Quoted(target));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Everything(target), Everything(original));
}

// A 20 x 20 C10 file of colour runs (count, colour), each written as
// operations of at most `most` pixels.
Bytes RunsC10(const std::vector<std::pair<int, std::uint16_t>>& runs, int most = 63) {
    Bytes c10 = {9, 1, 0, 0};
    for (const auto& [count, colour] : runs) {
        for (int left = count; left > 0; left -= most) {
            c10.insert(c10.end(), {static_cast<std::uint8_t>(0x80 + std::min(left, most)),
                                   static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8)});
        }
    }
    if (c10.size() % 2) c10.push_back(0);
    return WithTrailer(c10, 20, 20);
}

// Occurrences told by the whole picture: entries 7, 9 and 10 show one
// picture (9 in other operations), 8 and 11 one whose first 300 pixels are
// the same. The pack of new pictures at 10 and 11 finds them again as the
// third and the second of their own.
TEST_F(CliSharingTest, PicturesThatBeginAlikeAreOccurrencesOnlyOfThemselves) {
    constexpr std::uint16_t kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F;
    const Bytes a = RunsC10({{300, kRed}, {100, kGreen}}),
                aInOtherOperations = RunsC10({{300, kRed}, {100, kGreen}}, 10),
                b = RunsC10({{300, kRed}, {100, kBlue}});
    Bytes table = ReadFile(original / "ImgTbl.bin");
    int entry = 7;
    for (const Bytes* file : {&a, &b, &aInOtherOperations, &a, &b}) {
        table.insert(table.end(), {20, 0, 20, 0, 0, 0, 0, 2});
        WriteFile(original / ("Img" + std::to_string(entry++) + ".c10"), *file);
    }
    WriteFile(original / "ImgTbl.bin", table);
    const auto changed = temp / "changed", target = temp / "target";
    std::filesystem::copy(original, changed);
    std::filesystem::copy(original, target);
    WriteFile(changed / "Img10.c10", WithTrailer(SolidC10(20, 20, 0xFFE0), 20, 20));
    WriteFile(changed / "Img11.c10", WithTrailer(SolidC10(20, 20, 0x07FF), 20, 20));
    ASSERT_TRUE(Succeeded(RunCli("pack " + Quoted(original) + " " + Quoted(changed) + " " + Quoted(temp / "p.zip"))));

    const CommandResult run = RunCli("apply " + Quoted(temp / "p.zip") + " " + Quoted(target));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Everything(target), Everything(changed));
}

TEST_F(CliSharingTest, APictureWithoutItsOriginalFallsBackToItsIndexOnlyWhenAsked) {
    const CommandResult packed =
        RunCli("pack " + Quoted(original) + " " + Quoted(work) + " " + Quoted(temp / "theme.zip"));
    ASSERT_EQ(packed.status, 0) << packed.output;
    // The target folder shows other pictures at 0 (same size) and 6 (another size).
    const auto other = temp / "other";
    std::filesystem::copy(original, other);
    // Only the picture files are rewritten and the table is left alone. The size 5 x 5 reported
    // for entry 6 further down can therefore come only from the file itself.
    WriteFile(other / "Img0.c10", WithTrailer(SolidC10(10, 10, 0x001F), 10, 10));
    WriteFile(other / "Img6.c10", WithTrailer(SolidC10(5, 5, 0x001F), 5, 5));
    const Files before = Everything(other);

    // Status 1 means that at least one picture has no place, although picture 4 is still matched
    // by its content and reported with its target.
    CommandResult run = RunCli("apply " + Quoted(temp / "theme.zip") + " " + Quoted(other) + " --dry-run");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Картинка 0: не найдена"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Картинка 4: встанет на запись 4"), std::string::npos) << run.output;

    // With --by-index, picture 0 goes to entry 0 because the sizes agree, while picture 6 is
    // refused since 4 x 4 does not fit 5 x 5. One refusal makes the status 1 but does not hold
    // back the others, as the files read below show.
    run = RunCli("apply " + Quoted(temp / "theme.zip") + " " + Quoted(other) + " --by-index");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Картинка 6: не принята: у записи 6 другой размер: 5 x 5"), std::string::npos)
        << run.output;
    const Files after = Everything(other);
    EXPECT_EQ(after.at("Img0.c10"), ReadFile(work / "Img0.c10"));
    EXPECT_EQ(after.at("Img4.c10"), ReadFile(work / "Img4.c10"));
    EXPECT_EQ(after.at("Img6.c10"), before.at("Img6.c10"));

    // A firmware file given in place of a pack must be recognised as no zip archive and named in
    // the message.
    run = RunCli("apply " + Quoted(temp / "fw.bin") + " " + Quoted(other));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("fw.bin: это не набор картинок (не zip-архив)"), std::string::npos) << run.output;
}

TEST_F(CliSharingTest, APatchRebuildsTheNewFileAndRefusesAnotherSource) {
    ASSERT_TRUE(Succeeded(RunCli("build " + Quoted(work) + " " + Quoted(temp / "new.bin"))));
    CommandResult run = RunCli("patch create " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "new.bin") + " " +
                               Quoted(temp / "p.bps"));
    ASSERT_EQ(run.status, 0) << run.output;
    const Bytes patchBytes = ReadFile(temp / "p.bps");
    // The patch carries its metadata as readable JSON text among binary data. A string built from
    // the iterators keeps zero bytes, so the search covers the whole file.
    EXPECT_NE(std::string(patchBytes.begin(), patchBytes.end()).find("\"table_offset\":\"400\""), std::string::npos);

    run = RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "fw.bin") + " " +
                 Quoted(temp / "out.bin"));
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(temp / "out.bin"), ReadFile(temp / "new.bin"));

    // The patch was made from fw.bin, so its own result is a wrong source: apply has to refuse it
    // and leave no output file.
    run =
        RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "new.bin") + " " + Quoted(temp / "x.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("Патч сделан для другого файла: "), std::string::npos) << run.output;
    EXPECT_FALSE(std::filesystem::exists(temp / "x.bin"));
}

// patch apply over its own source (by the same path, another spelling or a
// link) keeps the source as .bak, as the build does (a link is replaced by
// the new file, its target left as it was); a folder and another
// firmware are refused, the latter until --overwrite.
TEST_F(CliSharingTest, APatchAppliedOverItsSourceKeepsTheSourceAndRefusesAnotherFirmware) {
    ASSERT_TRUE(Succeeded(RunCli("build " + Quoted(work) + " " + Quoted(temp / "new.bin"))));
    ASSERT_EQ(RunCli("patch create " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "new.bin") + " " +
                     Quoted(temp / "p.bps"))
                  .status,
              0);
    // Kept in memory because the loop below overwrites a.bin on its first two rounds and has to
    // start from the same source each time.
    const Bytes source = ReadFile(temp / "fw.bin");
    // The folder must exist for the spelling sub/../a.bin to resolve on Unix; later it also serves
    // as an output path that is a folder.
    std::filesystem::create_directory(temp / "sub");
    std::vector<std::pair<std::string, std::filesystem::path>> spellings = {
        {"the same path", temp / "a.bin"},
        {"another spelling", temp / "sub" / ".." / "a.bin"},
    };
    if (std::getenv("C100PIC_CLI_WINDOWS") == nullptr) {  // Wine shows a Unix link as the file it names
        // The link may be made before a.bin exists, since the loop writes a.bin before the link is
        // used.
        std::filesystem::create_symlink(temp / "a.bin", temp / "link.bin");
        spellings.emplace_back("a link", temp / "link.bin");
    }
    for (const auto& [what, out] : spellings) {
        WriteFile(temp / "a.bin", source);
        const CommandResult run =
            RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "a.bin") + " " + Quoted(out));
        EXPECT_EQ(run.status, 0) << what << run.output;
        EXPECT_NE(run.output.find("Исходный файл сохранён: "), std::string::npos) << what << run.output;
        const bool link = what == "a link";
        EXPECT_EQ(ReadFile(out), ReadFile(temp / "new.bin")) << what;
        // Through a link only the link's own name receives the new file, so a.bin still holds the
        // source. For the other two spellings the output is a.bin itself.
        EXPECT_EQ(ReadFile(temp / "a.bin"), link ? source : ReadFile(temp / "new.bin")) << what;
        // The backup is named after the output path as given, not after the file a link points to.
        const auto backup = link ? temp / "link.bin.bak" : temp / "a.bin.bak";
        EXPECT_EQ(ReadFile(backup), source) << what;
        // The first two rounds share one backup name; a leftover would let the second pass without
        // having made its own.
        std::filesystem::remove(backup);
    }

    CommandResult run =
        RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "sub"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (temp / "sub").string() + ": это каталог; укажите имя нового файла прошивки в нём\n");

    // These 300 equal bytes have a header unlike that of the new firmware, so the file counts as a
    // different one and must stay as it is until --overwrite is given. Even then its old contents
    // are kept as .bak.
    WriteFile(temp / "other.bin", Bytes(300, 0x42));
    run = RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "fw.bin") + " " +
                 Quoted(temp / "other.bin"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, (temp / "other.bin").string() +
                              ": это другая прошивка (её заголовок не совпадает с заголовком нового файла). Чтобы "
                              "заменить её, повторите с --overwrite.\n");
    EXPECT_EQ(ReadFile(temp / "other.bin"), Bytes(300, 0x42));
    run = RunCli("patch apply " + Quoted(temp / "p.bps") + " " + Quoted(temp / "fw.bin") + " " +
                 Quoted(temp / "other.bin") + " --overwrite");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(ReadFile(temp / "other.bin"), ReadFile(temp / "new.bin"));
    EXPECT_EQ(ReadFile(temp / "other.bin.bak"), Bytes(300, 0x42));
}

// pack refuses an original that is not the folder's firmware (after a build
// replaced it, or another version), saying where the original probably is,
// and writes no pack when no picture differs.
TEST_F(CliSharingTest, APackRefusesAnOriginalThatIsNotTheFoldersFirmware) {
    const Bytes firmware = ReadFile(temp / "fw.bin");
    // Another version: the same header, a picture of another size.
    Bytes otherVersion = firmware;
    // Table entries are 8 bytes and start with the width, so this changes one field of entry 1 and
    // leaves the header untouched. Comparing headers alone would not notice it.
    container::WriteU16(&otherVersion[kSampleTableOffset + 1 * 8], 17);  // entry 1: 17 x 16
    WriteFile(temp / "v2.bin", otherVersion);
    Bytes otherHeader = firmware;
    otherHeader[3] ^= 0xFF;
    WriteFile(temp / "h.bin", otherHeader);
    WriteFile(temp / "short.bin", Bytes(50, 1));
    // A differing table, a differing header and a file of only 50 bytes must all give the same
    // message. The comparison is exact, so it also requires that no backup is suggested while none
    // lies beside the file.
    for (const char* name : {"v2.bin", "h.bin", "short.bin"}) {
        const CommandResult run =
            RunCli("pack " + Quoted(temp / name) + " " + Quoted(work) + " " + Quoted(temp / "x.zip"));
        EXPECT_EQ(run.status, 1) << name;
        EXPECT_EQ(run.output, (temp / name).string() + ": это не та прошивка, из которой распакован каталог " +
                                  work.string() + ".\n")
            << name;
        EXPECT_FALSE(std::filesystem::exists(temp / "x.zip")) << name;
    }

    // A build over fw.bin: fw.bin now holds the changed pictures, the original is fw.bin.bak.
    ASSERT_TRUE(Succeeded(RunCli("build " + Quoted(work) + " " + Quoted(temp / "fw.bin"))));
    // The header and the table of the rebuilt file still fit the folder, so it is not refused as
    // foreign; there is just nothing left to put into a pack. The message can name fw.bin.bak
    // because the build has kept it.
    CommandResult run = RunCli("pack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " " + Quoted(temp / "x.zip"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output,
              "Картинки каталога не отличаются от исходной прошивки: набор не создан. Исходный файл, вероятно, "
              "сохранён как fw.bin.bak.\n");
    EXPECT_FALSE(std::filesystem::exists(temp / "x.zip"));
    // Written only now, because with this file present the exact messages expected in the loop
    // above would have carried the hint too.
    WriteFile(temp / "v2.bin.bak", firmware);
    run = RunCli("pack " + Quoted(temp / "v2.bin") + " " + Quoted(work) + " " + Quoted(temp / "x.zip"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("распакован каталог " + work.string() +
                              ". Исходный файл, вероятно, сохранён как v2.bin.bak.\n"),
              std::string::npos)
        << run.output;
    // Following the hint has to work: the backup is accepted as the original although its name
    // does not end in .bin.
    run = RunCli("pack " + Quoted(temp / "fw.bin.bak") + " " + Quoted(work) + " " + Quoted(temp / "x.zip"));
    EXPECT_EQ(run.status, 0) << run.output;
}

// The undo line that apply prints can be pasted into the shell whatever
// the folder is called: a blank, a quote and a dollar sign stay the
// folder's own. (On Windows the line is quoted for its own shells, which
// this bash cannot stand in for.)
TEST_F(CliSharingTest, TheUndoLineCanBePastedWhateverTheFolderIsCalled) {
    if (std::getenv("C100PIC_CLI_WINDOWS") != nullptr) GTEST_SKIP() << "quoted for Windows' shells";
    ASSERT_TRUE(
        Succeeded(RunCli("pack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " " + Quoted(temp / "p.zip"))));
    // The undo pack is named after the folder, so both paths on the printed line contain these
    // characters.
    const std::filesystem::path folder = temp / "мой каталог 'A' $HOME";
    std::filesystem::copy(original, folder);
    const CommandResult run = RunCli("apply " + Quoted(temp / "p.zip") + " " + Quoted(folder));
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string prefix = "Отмена: c100pic-cli ";
    const std::size_t at = run.output.find(prefix);
    ASSERT_NE(at, std::string::npos) << run.output;
    // Takes the text from the end of the prefix to the end of the line. Positions and lengths are
    // both in bytes, so the Cyrillic letters do not upset the arithmetic.
    const std::string arguments = run.output.substr(at + prefix.size(), run.output.find('\n', at) - at - prefix.size());
    // Inside single quotes a shell takes a quote only as '\'': close, an escaped quote, open
    // again. Finding it shows that the name was quoted and not just printed.
    EXPECT_NE(arguments.find("'\\''"), std::string::npos) << arguments;
    // Only the program name is replaced by the path of the tested binary; the arguments reach the
    // shell as they were printed.
    const CommandResult undo = RunShell(Quoted(CliPath()) + " " + arguments);
    ASSERT_EQ(undo.status, 0) << arguments << "\n" << undo.output;
    EXPECT_EQ(Everything(folder), Everything(original));
}
