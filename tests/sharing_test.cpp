// Picture packs and patches below the command line: packs made by hand
// that lie, collide or are damaged, and a patch written from the format's
// description rather than by our writer.
#include <gtest/gtest.h>

#include <zlib.h>

#include <functional>
#include <optional>

#include "codec/picture_fingerprint.h"
#include "container/byte_order.h"
#include "firmware_builder.h"
#include "pack_builder.h"
#include "pictures/bitmap.h"
#include "pictures/picture_files.h"
#include "sharing/firmware_patch.h"
#include "sharing/picture_identity.h"
#include "sharing/picture_pack.h"
#include "sharing/zip_archive.h"
#include "temp_dir.h"
#include "unpack_runner.h"
#include "workdir/work_directory_edit.h"

using namespace testing_support;

namespace {

// A work directory of FirmwareAroundTable (10x10 picture at entry 0, 1x1 at
// 2, 2x2 at 3 and 4, 4x4 at 6) and the C10 file of a blue 10x10 picture.
class SharingTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path work = temp / "work";
    std::string original;  // the hash of entry 0's picture
    Bytes blue;

    void SetUp() override {
        WriteFile(temp / "fw.bin", FirmwareAroundTable());
        ASSERT_EQ(Unpack(temp / "fw.bin", work, kAroundTableOffset).result, 0);
        original = sharing::PictureHash(*sharing::DecodeC10File(ReadFile(work / "Img0.c10")));
        std::filesystem::copy(work, temp / "mod");
        workdir::WorkDirectoryEdit edit(temp / "mod");
        edit.Put(0, {pictures::Bitmap(10, 10, pictures::MakeColor(0, 0, 255)), {}, true}, {});
        edit.Commit();
        blue = ReadFile(temp / "mod" / "Img0.c10");
    }

    sharing::ApplyReport Apply(const Bytes& pack, bool byIndex = false) {
        WriteFile(temp / "p.zip", pack);
        sharing::ApplyOptions options;
        options.byIndex = byIndex;
        return sharing::ApplyPack(temp / "p.zip", work, options);
    }
};

std::string Record(const std::string& file, const std::string& original, const std::string& fields = "") {
    return R"({"index":0,"width":10,"height":10,"original":")" + original + R"(","file":")" + file + "\"" + fields +
           "}";
}

// How a hostile pack must end: an error naming what is wrong, or its one
// picture applied, refused or not found with a reason.
enum class Outcome { kError, kApplied, kRefused, kNotFound };

struct HostilePack {
    const char* what;
    std::function<Bytes(const std::string& original, const Bytes& blue)> make;
    Outcome outcome;
    std::string message;  // a fragment of the error or the reason
    bool byIndex = false;
};

std::string Reason(const sharing::ApplyReport& report, Outcome outcome) {
    const auto& lines = outcome == Outcome::kRefused ? report.refused : report.notFound;
    return lines.empty() ? "" : lines.front().reason;
}

}  // namespace

// Names in a pack are looked up in it, never used as paths; anything that
// does not fit is refused, and only the pictures a pack really carries
// change the folder.
TEST_F(SharingTest, HostilePacksChangeNothingBeyondWhatTheyCarry) {
    const std::vector<HostilePack> cases = {
        {"a picture named outside the pack",
         [](auto& o, auto& b) {
             return StoredZip(
                 {{"manifest.json", TextBytes(Manifest(Record("../../Img0.c10", o)))}, {"../../Img0.c10", b}});
         },
         Outcome::kApplied, ""},
        {"a picture named by an absolute path",
         [](auto& o, auto& b) {
             return StoredZip(
                 {{"manifest.json", TextBytes(Manifest(Record("/tmp/Img0.c10", o)))}, {"/tmp/Img0.c10", b}});
         },
         Outcome::kApplied, ""},
        {"two files of one name",
         [](auto& o, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(Record("a.c10", o)))},
                               {"a.c10", b},
                               {"a.c10", LargePicture(10, 10)}});
         },
         Outcome::kError, "p.zip: архив zip"},
        {"a size in the manifest that is not the file's",
         [](auto& o, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(R"({"index":0,"width":3,"height":3,"original":")" +
                                                                    o + R"(","file":"a.c10"})"))},
                               {"a.c10", b}});
         },
         Outcome::kApplied, ""},
        {"a picture of another size than its entry",
         [](auto& o, auto&) {
             return StoredZip(
                 {{"manifest.json", TextBytes(Manifest(Record("a.c10", o)))}, {"a.c10", LargePicture(4, 4)}});
         },
         Outcome::kRefused, "у записи 0 другой размер: 10 x 10, а у картинки набора 4 x 4"},
        {"an index beyond the folder's entries, by index",
         [](auto&, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(R"({"index":9,"width":10,"height":10,)"
                                                                    R"("original":"sha256:00","file":"a.c10"})"))},
                               {"a.c10", b}});
         },
         Outcome::kNotFound, "её исходной картинки нет в этом каталоге", true},
        {"an index beyond any picture table",
         [](auto& o, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(R"({"index":70000,"width":10,"height":10,)"
                                                                    R"("original":")" +
                                                                    o + R"(","file":"a.c10"})"))},
                               {"a.c10", b}});
         },
         Outcome::kError, "поле index не число от 0 до"},
        {"an index that is text",
         [](auto& o, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(R"({"index":"0","width":10,"height":10,)"
                                                                    R"("original":")" +
                                                                    o + R"(","file":"a.c10"})"))},
                               {"a.c10", b}});
         },
         Outcome::kError, "поле index не число"},
        {"a file the manifest names but the pack lacks",
         [](auto& o, auto&) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(Record("a.c10", o)))}});
         },
         Outcome::kRefused, "в наборе нет файла a.c10"},
        {"a damaged picture",
         [](auto& o, auto& b) {
             return StoredZip({{"manifest.json", TextBytes(Manifest(Record("a.c10", o)))},
                               {"a.c10", WithTrailer(Bytes(b.begin(), b.begin() + 6), 10, 10)}});
         },
         Outcome::kRefused, "a.c10 в наборе не картинка C10"},
        {"a zip cut short",
         [](auto& o, auto& b) {
             const Bytes zip = StoredZip({{"manifest.json", TextBytes(Manifest(Record("a.c10", o)))}, {"a.c10", b}});
             return Bytes(zip.begin(), zip.end() - 30);
         },
         Outcome::kError, "p.zip: это не набор картинок (не zip-архив)"},
        {"a manifest that is no JSON",
         [](auto&, auto& b) {
             return StoredZip({{"manifest.json", TextBytes("{\"format\":")}, {"a.c10", b}});
         },
         Outcome::kError, "p.zip: manifest.json: не JSON-объект"},
    };
    const auto before = Everything(work);
    for (const HostilePack& c : cases) {
        std::optional<sharing::ApplyReport> report;
        std::string error;
        try {
            report = Apply(c.make(original, blue), c.byIndex);
        } catch (const std::exception& e) {
            error = e.what();
        }
        auto expected = before;
        switch (c.outcome) {
            case Outcome::kError: EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error; break;
            case Outcome::kApplied:
                ASSERT_TRUE(report) << c.what << ": " << error;
                EXPECT_EQ(report->applied.size(), 1u) << c.what;
                expected["Img0.c10"] = blue;
                break;
            default:
                ASSERT_TRUE(report) << c.what << ": " << error;
                EXPECT_TRUE(report->applied.empty()) << c.what;
                EXPECT_NE(Reason(*report, c.outcome).find(c.message), std::string::npos)
                    << c.what << ": " << Reason(*report, c.outcome);
        }
        EXPECT_EQ(Everything(work), expected) << c.what;
        // Nothing is written beside the folder but the undo pack of an apply.
        std::vector<std::string> beside = {"fw.bin", "p.zip"};
        if (c.outcome == Outcome::kApplied) beside.push_back("work.undo.zip");
        EXPECT_EQ(FileNames(temp.path()), beside) << c.what;
        WriteFile(work / "Img0.c10", before.at("Img0.c10"));
        std::filesystem::remove(temp / "work.undo.zip");
    }
}

// A picture whose entry's trailer and table disagree is put in with the
// warning the replacement rules give, as `replace` and `import` do.
TEST_F(SharingTest, ApplyWarnsWhereTheTrailerIsNotTheTablesSize) {
    Bytes table = ReadFile(work / "ImgTbl.bin");
    container::WriteU16(&table[0], 12);
    WriteFile(work / "ImgTbl.bin", table);
    const sharing::ApplyReport report =
        Apply(StoredZip({{"manifest.json", TextBytes(Manifest(Record("a.c10", original)))}, {"a.c10", blue}}));
    ASSERT_EQ(report.applied.size(), 1u);
    ASSERT_EQ(report.warnings.size(), 1u);
    EXPECT_EQ(report.warnings[0].reason,
              "Размер картинки в Img0.c10 (10 x 10) не совпадает с размером записи 0 в ImgTbl.bin (12 x 10)");
    EXPECT_EQ(ReadFile(work / "Img0.c10"), blue);
}

// An undo pack puts a picture back even where the picture it takes away
// shows on an earlier entry too (there from the start, not put there by
// an apply): the picture it restores is still missing, so it is not taken
// as applied.
TEST_F(SharingTest, AnUndoPackPutsBackAPictureWhoseReplacementShowsElsewhere) {
    const auto put = [](const std::filesystem::path& folder, std::size_t entry, pictures::Color color) {
        workdir::WorkDirectoryEdit edit(folder);
        edit.Put(entry, {pictures::Bitmap(2, 2, color), {}, true}, {});
        edit.Commit();
    };
    const pictures::Color red = pictures::MakeColor(255, 0, 0), green = pictures::MakeColor(0, 255, 0);
    put(work, 3, red);
    put(work, 4, red);
    const Bytes before = ReadFile(work / "Img4.c10");
    std::filesystem::copy(work, temp / "green");
    put(temp / "green", 4, green);
    ASSERT_EQ(sharing::CreatePack(work, temp / "green", temp / "green.zip", {}).pictures, 1u);

    const sharing::ApplyReport applied = sharing::ApplyPack(temp / "green.zip", work, {});
    ASSERT_EQ(applied.applied.size(), 1u);
    EXPECT_NE(ReadFile(work / "Img4.c10"), before);
    const sharing::ApplyReport undone = sharing::ApplyPack(applied.undoFile, work, {});
    ASSERT_EQ(undone.applied.size(), 1u);
    EXPECT_EQ(undone.applied[0].entry, 4u);
    EXPECT_EQ(ReadFile(work / "Img4.c10"), before);
}

// A pack and its undo pack carry beside each C10 file a PNG showing its
// picture: the new one, and the old one it puts back.
TEST_F(SharingTest, EachPictureOfAPackComesWithAPreviewOfIt) {
    const auto preview = [](const std::filesystem::path& pack) {
        const Bytes zip = ReadFile(pack);
        const auto png = sharing::ZipReader(zip).Read("pictures/Img0.png", 1 << 20);
        EXPECT_TRUE(png.has_value());
        std::vector<bool> transparent;
        return png ? pictures::DecodePictureBytes(*png, pictures::PictureFormat::Png, &transparent)
                   : pictures::Bitmap();
    };
    const pictures::Bitmap before = sharing::DecodeC10File(ReadFile(work / "Img0.c10"))->bitmap;
    ASSERT_EQ(sharing::CreatePack(work, temp / "mod", temp / "blue.zip", {}).pictures, 1u);
    EXPECT_EQ(preview(temp / "blue.zip"), sharing::DecodeC10File(blue)->bitmap);
    const sharing::ApplyReport applied = sharing::ApplyPack(temp / "blue.zip", work, {});
    EXPECT_EQ(preview(applied.undoFile), before);
}

// What the window shows before it writes: a dry-run pack names the entries
// it would carry and writes nothing; a dry-run apply gives each line the
// pack's picture and the pack's name and author.
TEST_F(SharingTest, DryRunsSayWhatAPackCarriesAndWhereEachPictureGoes) {
    sharing::PackOptions options{"Синяя", "Автор", false, true};
    const auto pack = temp / "pack.zip";
    sharing::PackReport planned = sharing::CreatePack(temp / "fw.bin", temp / "mod", pack, options);
    EXPECT_EQ(planned.outcome, sharing::PackOutcome::kWritten);
    EXPECT_EQ(planned.entries, std::vector<std::size_t>{0});
    EXPECT_FALSE(std::filesystem::exists(pack));

    options.dryRun = false;
    EXPECT_EQ(sharing::CreatePack(temp / "fw.bin", temp / "mod", pack, options).entries, planned.entries);
    sharing::ApplyOptions apply;
    apply.dryRun = true;
    const Bytes before = ReadFile(work / "Img0.c10");
    const sharing::ApplyReport report = sharing::ApplyPack(pack, work, apply);
    EXPECT_EQ(ReadFile(work / "Img0.c10"), before);
    EXPECT_EQ(report.packName, "Синяя");
    EXPECT_EQ(report.packAuthor, "Автор");
    ASSERT_EQ(report.applied.size(), 1u);
    ASSERT_NE(report.applied[0].picture, nullptr);
    EXPECT_EQ(report.applied[0].picture->bitmap, sharing::DecodeC10File(blue)->bitmap);
}

// Source "ABCDEFGH" becomes "ABCDxyGHCDxy" through each of the four actions.
// A 4 x 1 C10 file: tag, palette, operations, trailer.
Bytes C10File(const std::vector<std::uint16_t>& palette, const Bytes& operations) {
    Bytes file = {9, static_cast<std::uint8_t>(palette.size())};
    for (const std::uint16_t color : palette) {
        file.push_back(static_cast<std::uint8_t>(color));
        file.push_back(static_cast<std::uint8_t>(color >> 8));
    }
    file.insert(file.end(), operations.begin(), operations.end());
    if (file.size() % 2 != 0) file.push_back(0);
    file.insert(file.end(), {4, 0, 1, 0});
    return file;
}

// Red, red, transparent, blue, however the operations make them, has one
// hash and one fingerprint; each read straight from the file agrees with
// the decoded picture's hash.
TEST(PictureIdentity, ThePicturesPixelsDecideNotItsEncoding) {
    constexpr std::uint8_t kLiteralColors = 0x00, kLiteralIndices = 0x40, kColorRun = 0x80, kPaletteRun = 0xC0;
    const std::vector<std::uint16_t> palette = {0xF800, 0x0001, 0x001F};  // red, marker, blue
    const std::vector<Bytes> same = {
        C10File(palette, {kPaletteRun | 2, 0, kLiteralIndices | 2, 1, 2}),
        C10File({0x0001}, {kColorRun | 2, 0x00, 0xF8, kPaletteRun | 1, 0, kLiteralColors | 1, 0x1F, 0x00}),
        // A run split in two, an empty run, and one cut at the last pixel.
        C10File(palette, {kLiteralColors | 1, 0x00, 0xF8, kColorRun | 0, 0, 0, kColorRun | 1, 0x00, 0xF8,
                          kLiteralIndices | 1, 1, kPaletteRun | 5, 2}),
    };
    const std::vector<Bytes> others = {
        C10File(palette, {kPaletteRun | 2, 0, kLiteralIndices | 1, 1, kLiteralColors | 1, 0xE0, 0x07}),  // green
        C10File(palette, {kPaletteRun | 2, 0, kLiteralColors | 1, 0x01, 0x00, kPaletteRun | 1, 2}),      // 0x0001 shown
    };
    const std::vector<Bytes> notPictures = {
        C10File(palette, {kPaletteRun | 2, 0, kLiteralIndices | 2, 1, 3}),  // index beyond the palette
        C10File(palette, {kPaletteRun | 2, 0}),                             // too few pixels
        {9, 4, 0, 0},                                                       // shorter than its palette
    };
    const auto hashOf = [](const Bytes& file) { return sharing::PictureHashOfFile(file); };
    const std::optional<std::uint64_t> fingerprint = codec::PictureFingerprint(same[0]);
    ASSERT_TRUE(fingerprint.has_value());
    for (const Bytes& file : same) {
        EXPECT_EQ(hashOf(file), sharing::PictureHash(*sharing::DecodeC10File(file)));
        EXPECT_EQ(hashOf(file), hashOf(same[0]));
        EXPECT_EQ(codec::PictureFingerprint(file), fingerprint);
    }
    for (const Bytes& file : others) {
        ASSERT_TRUE(sharing::DecodeC10File(file).has_value());
        EXPECT_EQ(hashOf(file), sharing::PictureHash(*sharing::DecodeC10File(file)));
        EXPECT_NE(hashOf(file), hashOf(same[0]));
        EXPECT_NE(codec::PictureFingerprint(file), fingerprint);
    }
    for (const Bytes& file : notPictures) {
        EXPECT_FALSE(sharing::DecodeC10File(file).has_value());
        EXPECT_FALSE(hashOf(file).has_value());
        EXPECT_FALSE(codec::PictureFingerprint(file).has_value());
    }
}

TEST(BpsByHand, APatchWrittenFromTheFormatApplies) {
    const Bytes source = TextBytes("ABCDEFGH");
    const Bytes target = TextBytes("ABCDxyGHCDxy");
    Bytes patch = TextBytes("BPS1");
    // Numbers below 128 are one byte, 0x80 | value. Source size 8, target
    // size 12, no metadata.
    patch.insert(patch.end(), {0x88, 0x8C, 0x80});
    // An action is ((length - 1) << 2) | kind; an offset is (|d| << 1) | sign.
    patch.insert(patch.end(), {0x8C});            // SourceRead 4: "ABCD"
    patch.insert(patch.end(), {0x85, 'x', 'y'});  // TargetRead 2: "xy"
    patch.insert(patch.end(), {0x86, 0x8C});      // SourceCopy 2 from source offset +6: "GH"
    patch.insert(patch.end(), {0x8F, 0x84});      // TargetCopy 4 from target offset +2: "CDxy"
    const auto putCrc = [&patch](const Bytes& bytes) {
        const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size())));
        for (int shift = 0; shift < 32; shift += 8) patch.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    putCrc(source);
    putCrc(target);
    putCrc(patch);

    TempDir temp;
    WriteFile(temp / "a.bps", patch);
    WriteFile(temp / "source.bin", source);
    sharing::ApplyPatchFile(temp / "a.bps", temp / "source.bin", temp / "target.bin");
    EXPECT_EQ(ReadFile(temp / "target.bin"), target);
    EXPECT_EQ(FileNames(temp.path()), (std::vector<std::string>{"a.bps", "source.bin", "target.bin"}));
}
