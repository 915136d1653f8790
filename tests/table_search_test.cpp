// The search for the picture table in a firmware file.
#include <gtest/gtest.h>

#include <algorithm>

#include "container/img_entry.h"
#include "container/table_search.h"
#include "firmware_builder.h"

using namespace container;
using testing_support::Bytes;
using testing_support::FirmwareBuilder;
using testing_support::kLoadAddress;

// The check covers five entries in a row. Each refused window differs from the good one in a
// single entry, so the refusal can come only from that entry.
TEST(TableSearch, WindowRules) {
    FirmwareBuilder fw;
    const std::vector<TImgEntry> good = {
        {0, 0, 0}, fw.Entry(1, 1, 0), fw.Entry(2, 2, 0), fw.Entry(3, 3, 0), fw.Entry(128, 128, 0)};
    const Bytes window = SerializeImgTable(good);
    EXPECT_TRUE(IsTableWindow(window.data(), kLoadAddress));

    auto withFirst = [&](TImgEntry first) {
        auto entries = good;
        entries[0] = first;
        return SerializeImgTable(entries);
    };
    // A first entry with a zero side passes even with address 1. A side of 129 fails despite a
    // valid address, while 128 passes in the good window's last entry.
    EXPECT_TRUE(IsTableWindow(withFirst({128, 0, 1}).data(), kLoadAddress));
    EXPECT_FALSE(IsTableWindow(withFirst({129, 1, kLoadAddress}).data(), kLoadAddress));
    // An address one below the load address is enough to refuse the window. Using the last entry
    // also shows that the check reads as far as the fifth.
    auto badFifth = good;
    badFifth[4].Address = kLoadAddress - 1;
    EXPECT_FALSE(IsTableWindow(SerializeImgTable(badFifth).data(), kLoadAddress));
}

TEST(TableSearch, TestsEvenPositionsOnlyAndReportsEvery10000Bytes) {
    FirmwareBuilder fw;
    const std::vector<TImgEntry> table(5, fw.Entry(4, 4, 0));
    std::vector<std::uint8_t> percents;
    TableSearchHooks hooks;
    hooks.progress = [&](std::uint8_t percent) { percents.push_back(percent); };

    // The odd start is not tried, so the scan runs to the end without a find. Reports are due at
    // 10000, 20000 and 30000; 10000 of 40006 is just under 25 percent and still has to show as 25.
    // At 40000 only 6 bytes are left, too few for a window.
    const Bytes atOdd = fw.Table(30001, table).Build(40000);
    EXPECT_EQ(FindPictureTable(atOdd, kLoadAddress, hooks), std::nullopt);
    EXPECT_EQ(percents, (std::vector<std::uint8_t>{25, 50, 75}));  // file length 40006

    const Bytes atZero = FirmwareBuilder().Table(0, table).Build();
    EXPECT_EQ(FindPictureTable(atZero, kLoadAddress), 0u);
}

TEST(TableSearch, ReadsInBoundedChunksAndFindsWindowsAcrossTheirEdges) {
    FirmwareBuilder fw;
    const std::vector<TImgEntry> table(5, fw.Entry(4, 4, 0));
    // 131034 and 262106 lie 38 bytes before a multiple of 128 KiB, so the table crosses that edge.
    // The others start on an edge, 2 bytes after one, or far into the file.
    for (std::uint32_t offset : {131034u, 131072u, 131074u, 262106u, 262146u, 399000u}) {
        const Bytes file = FirmwareBuilder().Table(offset, table).Build(400000);
        std::size_t largestRead = 0, stopChecks = 0;
        const ByteSource read = [&](std::uint64_t at, std::span<std::uint8_t> out) {
            largestRead = std::max(largestRead, out.size());
            const std::size_t count = std::min<std::uint64_t>(out.size(), file.size() - at);
            std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), count, out.begin());
            return count;
        };
        // What a plain scan of every even position finds (the table, or a
        // window that starts a little in front of it on zero bytes).
        std::uint32_t first = 0;
        while (!IsTableWindow(file.data() + first, kLoadAddress)) first += 2;
        // The subtraction is unsigned: a window found behind the table would wrap to a huge number
        // and fail here too.
        ASSERT_LE(offset - first, 8u);
        TableSearchHooks hooks;
        hooks.stopRequested = [&] { return ++stopChecks, false; };
        EXPECT_EQ(FindPictureTable(read, file.size(), kLoadAddress, hooks), first);
        EXPECT_LE(largestRead, 128u * 1024 + 40) << offset;
        // For offset 399000 first is at least 398992, and 398992 / 65536 gives 6 checks; position
        // 0 has none.
        EXPECT_EQ(stopChecks, first / 65536) << offset;  // at p = 65536, 131072, ... up to the table
    }
}
