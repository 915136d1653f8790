/*
 * Checks that a directory listing finds files whatever the case of the name asked for, and returns
 * the path as spelled on disk. Each test writes its files first and builds the listing afterwards.
 */
#include <gtest/gtest.h>

#include "platform/directory_listing.h"
#include "temp_dir.h"

using platform::DirectoryListing;
using testing_support::TempDir;
using testing_support::WriteFile;

TEST(DirectoryListing, MatchesNamesWithoutRegardToCase) {
    TempDir dir;
    WriteFile(dir / "Firmware.info", {1});
    WriteFile(dir / "img5.C10", {2});
    DirectoryListing listing(dir.path());

    EXPECT_TRUE(listing.Contains("FirmWare.info"));
    EXPECT_EQ(listing.PathFor("FirmWare.info"), dir / "Firmware.info");
    EXPECT_TRUE(listing.Contains("Img5.c10"));
    EXPECT_EQ(listing.PathFor("Img5.c10"), dir / "img5.C10");
    EXPECT_FALSE(listing.Contains("Img6.c10"));
    // A name that matches nothing still yields a path, in the spelling asked for.
    EXPECT_EQ(listing.PathFor("Img6.c10"), dir / "Img6.c10");
}

TEST(DirectoryListing, PrefersTheExactNameAndListsAMissingDirectoryAsEmpty) {
    TempDir dir;
    WriteFile(dir / "IMG1.BIN", {1});
    WriteFile(dir / "Img1.bin", {2});
#ifdef _WIN32
    // One file there: the file system folds case, and keeps the first name.
    EXPECT_EQ(DirectoryListing(dir.path()).PathFor("Img1.bin"), dir / "IMG1.BIN");
    EXPECT_EQ(testing_support::ReadFile(dir / "img1.bin"), (std::vector<std::uint8_t>{2}));
#else
    // Both files exist here, and either would match without regard to case; the exact spelling
    // must win.
    EXPECT_EQ(DirectoryListing(dir.path()).PathFor("Img1.bin"), dir / "Img1.bin");
#endif
    // A missing directory must not throw.
    EXPECT_FALSE(DirectoryListing(dir / "absent").Contains("Img1.bin"));
}
