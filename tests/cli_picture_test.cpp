/*
 * Runs the command line tool on small pictures in a temporary folder and checks its exit status,
 * its output and the files it leaves. Pictures made in process are encoded to C10 and decoded back
 * by separate runs, then read again and compared by colour or transparency flags. Runs within a
 * test build on each other's files, so their order matters.
 */
#include <gtest/gtest.h>

#include "cli_runner.h"
#include "pictures/bitmap.h"
#include "pictures/picture_files.h"
#include "temp_dir.h"

using namespace testing_support;
using pictures::MakeColor;

TEST(CliPictures, EncodeThenDecodeRoundTrips) {
    TempDir temp;
    pictures::Bitmap bitmap(5, 3, MakeColor(255, 0, 0));
    bitmap.SetPixel(1, 1, MakeColor(255, 255, 255));
    pictures::WritePictureFile(temp / "in.bmp", bitmap);

    CommandResult run = RunCli("encode " + Quoted(temp / "in.bmp") + " " + Quoted(temp / "out.c10"));
    ASSERT_EQ(run.status, 0) << run.output;
    run = RunCli("decode " + Quoted(temp / "out.c10") + " " + Quoted(temp / "back.PNG"));
    ASSERT_EQ(run.status, 0) << run.output;
    // C10 keeps five bits of red and blue and six of green, so 255 comes back as 248, 252 and 248.
    pictures::Bitmap reduced(5, 3, MakeColor(248, 0, 0));
    reduced.SetPixel(1, 1, MakeColor(248, 252, 248));
    EXPECT_EQ(pictures::ReadPictureFile(temp / "back.PNG"), reduced);

    // White made transparent, shown in green; a .c10 input is decoded first.
    run = RunCli("encode " + Quoted(temp / "out.c10") + " " + Quoted(temp / "t.c10") + " --transparent F8FCF8");
    ASSERT_EQ(run.status, 0) << run.output;
    run = RunCli("decode " + Quoted(temp / "t.c10") + " " + Quoted(temp / "t.bmp") + " --display-color 00ff00");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(pictures::ReadPictureFile(temp / "t.bmp").Pixel(1, 1), MakeColor(0, 252, 0));
    run = RunCli("decode " + Quoted(temp / "t.c10") + " " + Quoted(temp / "t.bmp"));
    // Without a display colour, a transparent pixel shows in a BMP as the marker's own colour, 0,
    // 0, 8. The run before left green in t.bmp, so a stale file would not pass.
    EXPECT_EQ(pictures::ReadPictureFile(temp / "t.bmp").Pixel(1, 1), MakeColor(0, 0, 8));
}

TEST(CliPictures, TransparencyGoesInAsAlphaAndComesOutAsAlpha) {
    TempDir temp;
    pictures::Bitmap bitmap(3, 1, MakeColor(255, 0, 0));
    bitmap.SetPixel(1, 0, MakeColor(0, 0, 255));
    pictures::WritePictureFile(temp / "in.png", bitmap, {false, true, false});

    // Alpha below 128 is the marker on the way in, and alpha 0 on the way out to PNG.
    ASSERT_TRUE(Succeeded(RunCli("encode " + Quoted(temp / "in.png") + " " + Quoted(temp / "a.c10"))));
    ASSERT_TRUE(Succeeded(RunCli("decode " + Quoted(temp / "a.c10") + " " + Quoted(temp / "a.png"))));
    std::vector<bool> transparent;
    pictures::ReadPictureFile(temp / "a.png", &transparent);
    EXPECT_EQ(transparent, (std::vector<bool>{false, true, false}));

    // A display colour makes the PNG opaque; a named transparent colour replaces the alpha.
    ASSERT_EQ(
        RunCli("decode " + Quoted(temp / "a.c10") + " " + Quoted(temp / "b.png") + " --display-color 00FF00").status,
        0);
    EXPECT_EQ(pictures::ReadPictureFile(temp / "b.png", &transparent).Pixel(1, 0), MakeColor(0, 252, 0));
    // The vector still holds the flags read from a.png, so the reader has to replace them, not add
    // to them.
    EXPECT_EQ(transparent, std::vector<bool>(3, false));
    ASSERT_EQ(
        RunCli("encode " + Quoted(temp / "in.png") + " " + Quoted(temp / "c.c10") + " --transparent FF0000").status, 0);
    ASSERT_TRUE(Succeeded(RunCli("decode " + Quoted(temp / "c.c10") + " " + Quoted(temp / "c.png"))));
    pictures::ReadPictureFile(temp / "c.png", &transparent);
    // Naming red marks pixels 0 and 2, while pixel 1, transparent in the input's alpha, becomes
    // opaque: the flags are the reverse of the input's.
    EXPECT_EQ(transparent, (std::vector<bool>{true, false, true}));

    // A C10 file's transparent pixels stay transparent when it is encoded again.
    ASSERT_TRUE(Succeeded(RunCli("encode " + Quoted(temp / "a.c10") + " " + Quoted(temp / "d.c10"))));
    EXPECT_EQ(ReadFile(temp / "d.c10"), ReadFile(temp / "a.c10"));
}

TEST(CliPictures, WrongCallsAndBadFiles) {
    TempDir temp;
    // The first byte is the 09 that a C10 picture starts with, so this file fails for its length
    // and not for its tag.
    WriteFile(temp / "short.c10", {9, 3, 0});
    struct Case {
        std::string arguments;
        int status;
    };
    // Status 2 is for a call wrong in itself: an unsupported extension, a colour word, five hex
    // digits instead of six. The last three calls are well formed and end with 1 because of the
    // file they read.
    const std::vector<Case> cases = {
        {"encode a.gif b.c10", 2},
        {"decode a.c10 b.gif", 2},
        {"encode a.bmp b.c10 --transparent red", 2},
        {"decode a.c10 b.png --display-color 12345", 2},
        {"decode " + Quoted(temp / "missing.c10") + " " + Quoted(temp / "x.png"), 1},
        {"decode " + Quoted(temp / "short.c10") + " " + Quoted(temp / "x.png"), 1},
        {"encode " + Quoted(temp / "short.c10") + " " + Quoted(temp / "x.c10"), 1},
    };
    for (const Case& c : cases) {
        const CommandResult run = RunCli(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
    }
    // Two failed decodes were aimed at x.png and a failed encode at x.c10: a failure must leave no
    // output file.
    EXPECT_FALSE(std::filesystem::exists(temp / "x.png"));
    EXPECT_FALSE(std::filesystem::exists(temp / "x.c10"));

    // A file that does not start with the format tag is named as not C10 at all.
    WriteFile(temp / "Header.bin", Bytes(96, 0xA5));
    for (const char* command : {"decode", "encode"}) {
        const std::string out = command == std::string("decode") ? "x.png" : "x.c10";
        // encode gets the same bytes under a .c10 name because it accepts inputs by extension,
        // while decode takes them as Header.bin.
        const std::filesystem::path in = command == std::string("decode") ? temp / "Header.bin" : temp / "h.c10";
        if (!std::filesystem::exists(temp / "h.c10")) WriteFile(temp / "h.c10", Bytes(96, 0xA5));
        const CommandResult run = RunCli(std::string(command) + " " + Quoted(in) + " " + Quoted(temp / out));
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("не картинка C10: первый байт A5, а у картинки C10 он 09"), std::string::npos)
            << run.output;
    }
}

TEST(CliPictures, ColoursWithHashAndFormatsInAnyCase) {
    TempDir temp;
    pictures::WritePictureFile(temp / "a.bmp", pictures::Bitmap(2, 1, pictures::MakeColor(255, 0, 0)));
    // The single quotes keep the shell from taking # as the start of a comment, which would drop
    // the colour.
    CommandResult run =
        RunCli("encode " + Quoted(temp / "a.bmp") + " " + Quoted(temp / "a.c10") + " --transparent '#ff0000'");
    EXPECT_EQ(run.status, 0) << run.output;
    run = RunCli("decode " + Quoted(temp / "a.c10") + " " + Quoted(temp / "a.png"));
    EXPECT_EQ(run.status, 0) << run.output;
    std::vector<bool> transparent;
    pictures::ReadPictureFile(temp / "a.png", &transparent);
    EXPECT_EQ(transparent, (std::vector<bool>{true, true}));
    // Quiet: nothing on success.
    run = RunCli("-q decode " + Quoted(temp / "a.c10") + " " + Quoted(temp / "b.png"));
    EXPECT_EQ(run.status, 0);
    // The output holds stderr as well, so both streams must be empty.
    EXPECT_EQ(run.output, "");
}
