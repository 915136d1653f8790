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

    void SetUp() override {
        WriteFile(temp / "fw.bin", FirmwareAroundTable());
        ASSERT_EQ(RunCli("unpack " + Quoted(temp / "fw.bin") + " " + Quoted(work) + " --table-offset 96").status, 0);
        std::filesystem::create_directory(in);
    }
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
         "replace WORK -1 IN/a.png", 2, "'-1' is not an entry index"},
        {"an entry index in hexadecimal",
         [](auto&, auto& i) { pictures::WritePictureFile(i / "a.png", pictures::Bitmap(1, 1)); },
         "replace WORK 0x1 IN/a.png", 2, "'0x1' is not an entry index"},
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
    for (const HostileCase& c : cases) {
        for (const auto& folder : {work, in, temp / "out"}) std::filesystem::remove_all(folder);
        SetUp();  // a fresh unpack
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
