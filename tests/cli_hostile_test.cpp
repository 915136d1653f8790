// Damaged or hostile work directories and picture folders: every refusal is
// named, nothing on disk changes, memory stays bounded, nothing hangs.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "bmp_builder.h"
#include "cli_runner.h"
#include "codec/encoder.h"
#include "container/byte_order.h"
#include "firmware_builder.h"
#include "pack_builder.h"
#include "patch/bps_patch.h"
#include "pictures/picture_files.h"
#include "temp_dir.h"

using namespace testing_support;

namespace {

// The CLI under test is the Windows build, run under Wine.
bool UnderWindows() { return std::getenv("C100PIC_CLI_WINDOWS") != nullptr; }

// Every command runs with at most this much address space, unless the CLI
// reserves far more of it than it uses: built with a sanitizer (terabytes:
// the CLI of a sanitized build of these tests, or a CLI named by
// C100PIC_CLI with C100PIC_CLI_SANITIZED), or run under Wine
// (C100PIC_CLI_WINDOWS), which maps its Windows address space.
std::string Limited() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    const bool ownSanitizedCli = std::getenv("C100PIC_CLI") == nullptr;
#else
    const bool ownSanitizedCli = false;
#endif
    const bool reservesMore = ownSanitizedCli || std::getenv("C100PIC_CLI_SANITIZED") != nullptr || UnderWindows();
    return reservesMore ? "timeout 60 " : "ulimit -v 400000; timeout 60 ";
}

// The regular files of a folder with their contents.
std::map<std::string, Bytes> Snapshot(const std::filesystem::path& directory) {
    std::map<std::string, Bytes> files;
    for (const std::string& name : FileNames(directory)) files[name] = ReadFile(directory / name);
    return files;
}

// A picture's trailer set to width x height.
void SetTrailer(const std::filesystem::path& file, std::uint16_t width, std::uint16_t height) {
    Bytes bytes = ReadFile(file);
    container::WriteU16(&bytes[bytes.size() - 4], width);
    container::WriteU16(&bytes[bytes.size() - 2], height);
    WriteFile(file, bytes);
}

// Items on both sides of the table: 0 10x10, 2 1x1, 3 and 4 2x2, 6 4x4
// pictures; 1 and 5 raw.
class CliHostileTest : public ::testing::Test {
protected:
    TempDir temp;
    std::filesystem::path work = temp / "work";
    std::filesystem::path in = temp / "in";
    TempDir stock;  // what the cases start from, made once

    void SetUp() override {
        WriteFile(temp / "fw.bin", FirmwareAroundTable());
        ASSERT_TRUE(Succeeded(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " --table-offset 96")));
        std::filesystem::create_directory(in);
    }

    // TEMP as it was when Keep() kept it, and nothing else.
    void Restore() {
        for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
            std::filesystem::remove_all(entry.path());
        }
        std::filesystem::copy(stock.path(), temp.path(), std::filesystem::copy_options::recursive);
    }
    void Keep() { std::filesystem::copy(temp.path(), stock.path(), std::filesystem::copy_options::recursive); }
};

struct HostileCase {
    const char* what;
    std::function<void(const std::filesystem::path& work, const std::filesystem::path& in)> damage;
    std::string command;  // WORK, IN and TEMP stand for the folders
    int status;
    std::string message;  // a fragment of what is printed
    bool workUnchanged = true;
    // A FIFO or a device is refused as not a file, in words of the system's
    // file kinds; Windows has none such, and under Wine the refusal comes in
    // other words: there only the status and the folder are checked.
    bool unixFileKind = false;
    bool underWindowsToo = true;  // false: a case Windows cannot meet, left out there
};

std::string Expand(std::string command, const std::map<std::string, std::filesystem::path>& folders) {
    for (const auto& [word, path] : folders) {
        for (std::size_t at; (at = command.find(word)) != std::string::npos;)
            command.replace(at, word.size(), Quoted(path));
    }
    return command;
}

}  // namespace

TEST_F(CliHostileTest, EachRefusalIsNamedAndChangesNothing) {
    const std::vector<HostileCase> cases = {
        {"a trailer of 65535 x 65535, fitted",
         [](auto& w, auto& i) {
             SetTrailer(w / "Img0.c10", 65535, 65535);
             pictures::WritePictureFile(i / "Img0.png", pictures::Bitmap(3, 3));
         },
         "replace WORK 0 IN/Img0.png --fit", 1, "Img0.c10: Картинка C10 слишком велика: 65535 x 65535 точек"},
        {"the same, imported",
         [](auto& w, auto& i) {
             SetTrailer(w / "Img0.c10", 65535, 65535);
             pictures::WritePictureFile(i / "Img0.png", pictures::Bitmap(3, 3));
         },
         "import WORK IN --fit", 1, "Img0.png: не принята: Img0.c10: Картинка C10 слишком велика"},
        {"a picture file that is a directory",
         [](auto&, auto& i) { std::filesystem::create_directory(i / "Img2.png"); }, "replace WORK 2 IN/Img2.png", 1,
         "Img2.png: это не файл"},
        {"a picture folder with a directory, a FIFO, a device and a long index",
         [](auto&, auto& i) {
             std::filesystem::create_directory(i / "Img2.png");
             mkfifo((i / "Img3.bmp").c_str(), 0600);
             std::filesystem::create_symlink("/dev/zero", i / "Img4.png");
             WriteFile(i / "Img12345678901.png", {1});
         },
         "import WORK IN", 1, "Img12345678901.png: не принята: номер записи длиннее девяти цифр"},
        {"a FIFO among the pictures", [](auto&, auto& i) { mkfifo((i / "Img3.bmp").c_str(), 0600); }, "import WORK IN",
         1, "/Img3.bmp: это не файл", true, true},
        {"a link to a device among the pictures",
         [](auto&, auto& i) { std::filesystem::create_symlink("/dev/zero", i / "Img4.png"); }, "import WORK IN", 1,
         "/Img4.png: это не файл", true, true},
        {"an Img<N>.c10 that is a FIFO, built",
         [](auto& w, auto&) {
             std::filesystem::remove(w / "Img2.c10");
             mkfifo((w / "Img2.c10").c_str(), 0600);
         },
         "build WORK TEMP/new.bin", 1, "Img2.c10: это не файл", true, true},
        {"an Img<N>.c10 that is a directory, exported",
         [](auto& w, auto&) {
             std::filesystem::remove(w / "Img2.c10");
             std::filesystem::create_directory(w / "Img2.c10");
         },
         "export WORK TEMP/out", 1, "Img2.c10: не выгружена: "},
        {"a damaged picture, exported",
         [](auto& w, auto&) {
             WriteFile(w / "Img3.c10", {9, 200});
         },
         "export WORK TEMP/out", 1, "Img3.c10: не выгружена: Данные картинки C10 слишком коротки"},
        {"a table entry of 65535 x 65535, exported",
         [](auto& w, auto&) {
             Bytes table = ReadFile(w / "ImgTbl.bin");
             container::WriteU16(&table[8], 65535);
             container::WriteU16(&table[10], 65535);
             WriteFile(w / "ImgTbl.bin", table);
         },
         "export WORK TEMP/out", 0, "Выгружено картинок: 5"},
        {"a trailer of 4000 x 4000 on a 10 x 10 entry, fitted",
         [](auto& w, auto& i) {
             SetTrailer(w / "Img0.c10", 4000, 4000);
             pictures::WritePictureFile(i / "Img0.png", pictures::Bitmap(3, 3));
         },
         "replace WORK 0 IN/Img0.png --fit", 0,
         "Предупреждение: Размер картинки в Img0.c10 (4000 x 4000) не совпадает с размером записи 0 в ImgTbl.bin "
         "(10 x 10)",
         false},
        {"an entry index below zero",
         [](auto&, auto& i) { pictures::WritePictureFile(i / "a.png", pictures::Bitmap(1, 1)); },
         "replace WORK -1 IN/a.png", 2, "«-1» — не номер записи"},
        {"an entry index in hexadecimal",
         [](auto&, auto& i) { pictures::WritePictureFile(i / "a.png", pictures::Bitmap(1, 1)); },
         "replace WORK 0x1 IN/a.png", 2, "«0x1» — не номер записи"},
        {"C10 bytes into a .png",
         [](auto&, auto& i) { pictures::WritePictureFile(i / "a.png", pictures::Bitmap(1, 1)); },
         "encode IN/a.png TEMP/b.png", 2, "b.png"},
        // A table that ends inside a record is refused alike everywhere.
        {"an ImgTbl.bin of 12 bytes, listed",
         [](auto& w, auto&) { std::filesystem::resize_file(w / "ImgTbl.bin", 12); }, "list WORK", 1,
         "Файл ImgTbl.bin имеет длину 12 байт, не кратную 8: каталог повреждён"},
        {"the same, asked for its facts", [](auto& w, auto&) { std::filesystem::resize_file(w / "ImgTbl.bin", 12); },
         "info WORK", 1, "Файл ImgTbl.bin имеет длину 12 байт, не кратную 8: каталог повреждён"},
        // Lengths that the folder claims (files of holes, nothing on the
        // disk) are checked before anything is read or allocated.
        {"an ImgTbl.bin of 3 GB, listed",
         [](auto& w, auto&) { std::filesystem::resize_file(w / "ImgTbl.bin", 3ull << 30); }, "list WORK", 1,
         "ImgTbl.bin: слишком большой файл, 3221225472 байт (допустимо не больше 524280)", false},
        {"the same, built", [](auto& w, auto&) { std::filesystem::resize_file(w / "ImgTbl.bin", 3ull << 30); },
         "build WORK TEMP/new.bin", 1, "ImgTbl.bin: слишком большой файл", false},
        {"an Img<N>.c10 of 3 GB, built",
         [](auto& w, auto&) { std::filesystem::resize_file(w / "Img3.c10", 3ull << 30); }, "build WORK TEMP/new.bin", 1,
         "Img3.c10: слишком большой файл", false},
        {"the same, replaced",
         [](auto& w, auto& i) {
             std::filesystem::resize_file(w / "Img3.c10", 3ull << 30);
             pictures::WritePictureFile(i / "a.png", pictures::Bitmap(2, 2));
         },
         "replace WORK 3 IN/a.png", 1, "не совпадает с размером картинки 0 x 0", false},  // its trailer alone is read
        {"a raw item of 160 MB, built in pieces",
         [](auto& w, auto&) { std::filesystem::resize_file(w / "Img5.bin", 160u << 20); }, "build WORK TEMP/raw.bin", 0,
         "Проверка пройдена", false},
        {"a second table of 160 MB, built in pieces",
         [](auto& w, auto&) { std::filesystem::resize_file(w / "ScndTbl.bin", 160u << 20); },
         "build WORK TEMP/second.bin", 0, "Проверка пройдена", false},
        // Picture files cost memory in proportion to the picture they give.
        {"a BMP of 1 x 16,777,216 pixels in a few bytes, fitted",
         [](auto&, auto& i) {
             const Bytes palette = {0, 0, 255, 0};
             WriteFile(i / "tall.bmp", Bmp(1, 16777216, 8, 1, palette, {0, 1}));  // RLE8: the picture ends at once
         },
         "replace WORK 0 IN/tall.bmp --fit", 0, "Img0.c10", false},
        {"a PNG followed by a hole of 2 GB",
         [](auto&, auto& i) {
             pictures::WritePictureFile(i / "holey.png", pictures::Bitmap(10, 10));
             std::filesystem::resize_file(i / "holey.png", 2ull << 30);
         },
         "replace WORK 0 IN/holey.png", 0, "Img0.c10", false},
        {"a JPEG followed by a hole of 2 GB",
         [](auto&, auto& i) {
             pictures::WritePictureFile(i / "holey.jpg", pictures::Bitmap(10, 10));
             std::filesystem::resize_file(i / "holey.jpg", 2ull << 30);
         },
         "replace WORK 0 IN/holey.jpg", 0, "Img0.c10", false},
        {"a table offset 2 GB on, built as a sparse file",
         [](auto& w, auto&) {
             Bytes info = ReadFile(w / "Firmware.info");
             container::WriteU32(info.data(), 0x7FFFFFF0);
             WriteFile(w / "Firmware.info", info);
         },
         "build WORK TEMP/far.bin", 0, "Внимание: новый файл длиннее исходного на 2147483370 байт", false},
    };
    Keep();
    for (const HostileCase& c : cases) {
        Restore();  // a fresh unpack
        c.damage(work, in);
        const auto before = c.workUnchanged ? Snapshot(work) : std::map<std::string, Bytes>{};
        const std::map<std::string, std::filesystem::path> folders = {
            {"WORK", work}, {"IN", in}, {"TEMP", temp.path()}};
        const CommandResult run = RunCli(Expand(c.command, folders), Limited());
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        if (!(c.unixFileKind && UnderWindows())) {
            EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
        }
        if (c.workUnchanged) {
            EXPECT_EQ(Snapshot(work), before) << c.what;
        }
        EXPECT_FALSE(std::filesystem::exists(temp / "new.bin")) << c.what;
    }
}

// Damaged PNGs among good ones, imported again and again: the run always
// ends by itself (status 1 for the refused files), never by a signal.
// C100PIC_STRESS_RUNS sets the number of runs (50 by default).
TEST_F(CliHostileTest, ImportingDamagedPicturesNeverEndsWithASignal) {
    const Bytes good =
        pictures::EncodePictureBytes(pictures::Bitmap(2, 2, pictures::kWhite), pictures::PictureFormat::Png);
    WriteFile(in / "Img3.png", good);
    WriteFile(in / "Img4.png", Bytes(good.begin(), good.begin() + 40));  // cut short
    Bytes corrupt = good;
    corrupt[40] ^= 0xFF;  // a damaged chunk
    WriteFile(in / "Img2.png", corrupt);
    WriteFile(in / "Img6.png", Bytes(good.begin(), good.begin() + 8));  // the signature alone
    const char* configured = std::getenv("C100PIC_STRESS_RUNS");
    const int runs = configured != nullptr ? std::atoi(configured) : 50;
    int signalled = 0, otherwise = 0;
    for (int run = 0; run < runs; ++run) {
        const CommandResult result = RunCli("import " + Quoted(work) + " " + Quoted(in));
        if (result.status == -1 || result.status >= 128) ++signalled;  // the shell reports a signal as 128 + n
        if (result.status != 1) ++otherwise;
    }
    EXPECT_EQ(signalled, 0);
    EXPECT_EQ(otherwise, 0);
}

// Packs, patches and outputs that would destroy an input, lie about their
// size or nest without end: each refused by name, nothing changed, memory
// and time bounded. WORK is a work directory with entry 0 replaced, PACK a
// pack of that change (made from fw.bin), PATCH a patch of fw.bin.
TEST_F(CliHostileTest, SharingRefusesWhatWouldDestroyOrExhaust) {
    const auto pictureRecord = [](const std::string& file, int repeat) {
        std::string records;
        for (int i = 0; i < repeat; ++i) {
            records += std::string(i ? "," : "") + R"({"index":0,"width":10,"height":10,"original":"x","file":")" +
                       file + R"("})";
        }
        return records;
    };
    const std::vector<HostileCase> cases = {
        {"an undo pack given inside the work directory", [](auto&, auto&) {}, "apply PACK WORK --undo WORK/ImgTbl.bin",
         2, "ImgTbl.bin: файл отмены не может лежать в каталоге"},
        {"an undo pack given as a picture of it", [](auto&, auto&) {}, "apply PACK WORK --undo WORK/Img0.c10", 2,
         "Img0.c10: файл отмены не может лежать в каталоге"},
        {"an undo pack over a firmware", [](auto&, auto&) {}, "apply PACK WORK --undo TEMP/fw.bin", 2,
         "fw.bin: это не набор отмены c100pic; укажите другое имя"},
        {"a pack written over its original", [](auto&, auto&) {}, "pack TEMP/fw.bin WORK TEMP/fw.bin", 2,
         "fw.bin: это входной файл команды; укажите другое имя"},
        {"a pack written into the work directory over its table", [](auto&, auto&) {},
         "pack TEMP/fw.bin WORK WORK/ImgTbl.bin", 2, "ImgTbl.bin: это входной файл команды"},
        {"a pack written over another firmware", [](auto&, auto&) {}, "pack TEMP/fw.bin WORK TEMP/other.bin", 1,
         "other.bin: это не набор картинок (zip). Чтобы заменить его, повторите с --overwrite."},
        {"a patch written over its original", [](auto&, auto&) {}, "patch create TEMP/fw.bin TEMP/new.bin TEMP/fw.bin",
         2, "fw.bin: это входной файл команды"},
        {"a patch written over a pack", [](auto&, auto&) {}, "patch create TEMP/fw.bin TEMP/new.bin PACK", 1,
         "это не патч BPS. Чтобы заменить его, повторите с --overwrite."},
        {"a patch applied into itself", [](auto&, auto&) {}, "patch apply PATCH TEMP/fw.bin PATCH", 2,
         "p.bps: это входной файл команды"},
        {"a sheet written over a picture of a compared folder", [](auto&, auto&) {},
         "diff WORK TEMP/b --sheet WORK/sheet.png", 2, "sheet.png: это входной файл команды"},
        {"an export into the work directory", [](auto&, auto&) {}, "export WORK WORK/out", 2,
         "out: это входной каталог команды; укажите другой каталог"},
        {"a pack cut short", [](auto&, auto&) {}, "apply TEMP/short.zip WORK", 1, "short.zip: "},
        {"a patch of no bytes", [](auto&, auto&) {}, "patch apply TEMP/empty.bps TEMP/fw.bin TEMP/x.bin", 1,
         "empty.bps: это не патч BPS"},
        // (Windows hands the program its arguments as UTF-16: none can be other than text there.)
        {"a name that is not UTF-8", [](auto&, auto&) {}, "pack TEMP/fw.bin WORK TEMP/x.zip --name $(printf '\\377')",
         2, "--name: не текст UTF-8", true, false, false},
        {"a manifest nested three million deep", [](auto&, auto&) {}, "apply TEMP/deep.zip WORK --dry-run", 1,
         "deep.zip: manifest.json: слишком глубокая вложенность"},
        {"a manifest with eight million values", [](auto&, auto&) {}, "apply TEMP/wide.zip WORK --dry-run", 1,
         "wide.zip: manifest.json: слишком много значений"},
        {"one 4096 x 4096 picture listed 2,000 times", [](auto&, auto&) {}, "apply TEMP/huge.zip WORK --dry-run", 1,
         "картинка 4096 x 4096 больше любой записи"},
        {"an original firmware of 3 GB (a hole)", [](auto&, auto&) {}, "pack IN/huge.bin WORK TEMP/x.zip", 1,
         "huge.bin: слишком большой файл, 3221225472 байт"},
    };
    std::filesystem::copy(work, temp / "b");
    pictures::WritePictureFile(in / "Img0.png", pictures::Bitmap(10, 10, pictures::MakeColor(0, 0, 255)));
    ASSERT_TRUE(Succeeded(RunCli("replace " + Quoted(work) + " 0 " + Quoted(in / "Img0.png"))));
    ASSERT_TRUE(
        Succeeded(RunCli("pack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " " + Quoted(temp / "p.zip"))));
    ASSERT_TRUE(Succeeded(RunCli("build " + Quoted(work) + " " + Quoted(temp / "new.bin"))));
    ASSERT_EQ(RunCli("patch create " + Quoted(temp / "fw.bin") + " " + Quoted(temp / "new.bin") + " " +
                     Quoted(temp / "p.bps"))
                  .status,
              0);
    WriteFile(work / "sheet.png", pictures::EncodePictureBytes(pictures::Bitmap(1, 1), pictures::PictureFormat::Png));
    WriteFile(temp / "other.bin", ReadFile(temp / "fw.bin"));
    const Bytes pack = ReadFile(temp / "p.zip");
    WriteFile(temp / "short.zip", Bytes(pack.begin(), pack.begin() + static_cast<std::ptrdiff_t>(pack.size() / 2)));
    WriteFile(temp / "empty.bps", {});
    Keep();
    for (const HostileCase& c : cases) {
        if (!c.underWindowsToo && UnderWindows()) continue;
        Restore();
        if (c.command.find("deep.zip") != std::string::npos) {
            WriteFile(temp / "deep.zip",
                      StoredZip({{"manifest.json", TextBytes(Manifest("", ",\"x\":" + std::string(3000000, '[')))}}));
        }
        if (c.command.find("wide.zip") != std::string::npos) {
            std::string zeros = "0";
            for (int i = 1; i < 8000000; ++i) zeros += ",0";
            WriteFile(temp / "wide.zip",
                      StoredZip({{"manifest.json", TextBytes(Manifest("", ",\"x\":[" + zeros + "]"))}}));
        }
        if (c.command.find("huge.zip") != std::string::npos) {
            WriteFile(temp / "huge.zip",
                      StoredZip({{"manifest.json", TextBytes(Manifest(pictureRecord("h.c10", 2000)))},
                                 {"h.c10", LargePicture(4096, 4096)}}));
        }
        if (c.command.find("huge.bin") != std::string::npos) {
            WriteFile(in / "huge.bin", Bytes(16));
            std::filesystem::resize_file(in / "huge.bin", 3ull << 30);
        }
        const auto before = Snapshot(work);
        const Bytes firmware = ReadFile(temp / "fw.bin");
        const Bytes patchFile = ReadFile(temp / "p.bps");
        const std::map<std::string, std::filesystem::path> folders = {
            {"WORK", work}, {"IN", in}, {"TEMP", temp.path()}, {"PACK", temp / "p.zip"}, {"PATCH", temp / "p.bps"}};
        const CommandResult run = RunCli(Expand(c.command, folders), Limited());
        EXPECT_EQ(run.status, c.status) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.what << "\n" << run.output;
        EXPECT_EQ(Snapshot(work), before) << c.what;
        EXPECT_EQ(ReadFile(temp / "fw.bin"), firmware) << c.what;
        EXPECT_EQ(ReadFile(temp / "p.zip"), pack) << c.what;
        EXPECT_EQ(ReadFile(temp / "p.bps"), patchFile) << c.what;
        EXPECT_FALSE(std::filesystem::exists(temp / "work.undo.zip")) << c.what;
    }
}

// apply run from inside the work directory ("."): its undo pack goes beside
// the folder, named after the folder's real name, never into it.
TEST_F(CliHostileTest, TheDefaultUndoPackLiesBesideTheFolderByItsRealName) {
    pictures::WritePictureFile(in / "Img0.png", pictures::Bitmap(10, 10, pictures::MakeColor(0, 0, 255)));
    std::filesystem::copy(work, temp / "b");
    ASSERT_TRUE(Succeeded(RunCli("replace " + Quoted(work) + " 0 " + Quoted(in / "Img0.png"))));
    ASSERT_TRUE(Succeeded(RunCli("pack " + Quoted(temp / "b") + " " + Quoted(work) + " " + Quoted(temp / "p.zip"))));
    const auto names = FileNames(temp / "b");
    const CommandResult run = RunShell("cd " + Quoted(temp / "b") + " && " + Quoted(CliPath()) + " apply ../p.zip .");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(FileNames(temp / "b"), names);
    EXPECT_TRUE(std::filesystem::exists(temp / "b.undo.zip")) << run.output;
}
