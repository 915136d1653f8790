/*
 * Checks how a firmware image is taken apart: which records count as picture entries, where the
 * first table ends, how many records the second holds, and how many bytes an item takes up.
 * FirmwareBuilder lays out small images at chosen offsets, and FirmwareReader serves their bytes,
 * raising ReadBeyondEnd for a range that leaves the file. An address in a built image is the load
 * address plus a file offset, so expected lengths are differences between offsets.
 */
#include <gtest/gtest.h>

#include "container/firmware_bytes.h"
#include "container/firmware_items.h"
#include "container/item_extent.h"
#include "container/table_extent.h"
#include "firmware_builder.h"

using namespace container;
using testing_support::Bytes;
using testing_support::FirmwareBuilder;
using testing_support::kLoadAddress;

// Both sides must lie in 1 to 128 and the address must not be below the load address. The address
// has no upper limit here, so an acceptable entry may still point behind the file.
TEST(ImgEntry, AcceptableEntryBounds) {
    const std::uint32_t load = kLoadAddress;
    EXPECT_TRUE(IsAcceptableEntry({1, 1, load}, load));
    EXPECT_TRUE(IsAcceptableEntry({128, 128, 0xFFFFFFFF}, load));
    EXPECT_FALSE(IsAcceptableEntry({0, 5, load}, load));
    EXPECT_FALSE(IsAcceptableEntry({5, 0, load}, load));
    EXPECT_FALSE(IsAcceptableEntry({129, 5, load}, load));
    EXPECT_FALSE(IsAcceptableEntry({5, 129, load}, load));
    EXPECT_FALSE(IsAcceptableEntry({5, 5, load - 1}, load));
}

// Entry 0 counts despite its zero sides and low address. Entry 3 ends the run with its width of
// 129, and the good entry 4 behind it is not picked up, which leaves 3.
TEST(TableExtent, FirstEntryIsTakenWhateverItHoldsAndTheRunEndsAtTheFirstBadEntry) {
    FirmwareBuilder fw;
    fw.Table(
        200,
        {{0, 0, 5}, fw.Entry(10, 10, 400), fw.Entry(128, 1, 500), {129, 5, kLoadAddress + 600}, fw.Entry(10, 10, 700)});
    const Bytes file = fw.Build(1000);
    const auto table = ReadPictureTable(FirmwareReader(file), 200, kLoadAddress);
    ASSERT_EQ(table.size(), 3u);
    EXPECT_EQ(table[0], (TImgEntry{0, 0, 5}));
    EXPECT_EQ(table[2].Width, 128);
}

TEST(FirmwareReader, ReadsThroughAFunctionAChunkAtATime) {
    // Three whole chunks and a short one of 5 bytes, so that the reads at the end meet a chunk
    // that is not full.
    Bytes file(3 * FirmwareReader::kChunkSize + 5);
    for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<std::uint8_t>(i * 7);
    int reads = 0;
    const FirmwareReader reader(file.size(), [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        ++reads;
        std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
    });
    EXPECT_EQ(reader.Bytes(10, 3)[2], file[12]);
    EXPECT_EQ(reader.Bytes(1000, 8)[0], file[1000]);  // the same chunk: no second read
    EXPECT_EQ(reads, 1);
    const std::uint64_t last = file.size() - 4;
    EXPECT_EQ(reader.Bytes(last, 4)[3], file.back());
    Bytes copied;
    reader.ForEachPiece(3, file.size() - 3, [&](std::span<const std::uint8_t> piece) {
        EXPECT_LE(piece.size(), FirmwareReader::kChunkSize);
        copied.insert(copied.end(), piece.begin(), piece.end());
    });
    EXPECT_EQ(copied, Bytes(file.begin() + 3, file.end()));
    EXPECT_EQ(reader.Bytes(0, 2 * FirmwareReader::kChunkSize)[FirmwareReader::kChunkSize],
              file[FirmwareReader::kChunkSize]);
    EXPECT_THROW(reader.Bytes(last, 5), ReadBeyondEnd);
    // An offset past the end is refused even when no bytes are asked for.
    EXPECT_THROW(reader.Require(file.size() + 1, 0), ReadBeyondEnd);
}

TEST(TableExtent, ATableRunningToTheEndOfTheFileIsAReadPastTheEnd) {
    // Entry 0 then 4 bytes: the next record cannot be read whole.
    Bytes file = SerializeImgTable(std::vector<TImgEntry>{{1, 1, kLoadAddress}});
    file.resize(12);
    EXPECT_THROW(ReadPictureTable(FirmwareReader(file), 0, kLoadAddress), ReadBeyondEnd);
}

TEST(TableExtent, SecondTableRecordsFromTheNearestFollowingItem) {
    struct Case {
        std::uint32_t gap;  // bytes from the table end to the nearest item after it
        std::uint64_t records;
    };
    // The count is the gap divided by 8, with halves going to the even neighbour: 4 / 8 = 0.5
    // gives 0, 12 / 8 = 1.5 gives 2 and 20 / 8 = 2.5 gives 2.
    for (const Case& c : {Case{0 + 8 * 3, 3}, Case{4, 0}, Case{12, 2}, Case{20, 2}, Case{8, 1}}) {
        const std::uint32_t tableEnd = 1000;
        const std::vector<TImgEntry> entries = {
            {10, 10, kLoadAddress + tableEnd + c.gap},
            {10, 10, kLoadAddress + tableEnd + c.gap + 500},
            {10, 10, kLoadAddress + 100},  // before the table: a huge distance
        };
        EXPECT_EQ(SecondTableRecordCount(SecondTableLength(entries, tableEnd, kLoadAddress)), c.records) << c.gap;
    }
}

// Distances are unsigned 32-bit numbers: 40 - 50 wraps to 0xFFFFFFF6. A distance of 0 is passed
// over, which leaves the largest value when nothing follows.
TEST(TableExtent, SecondTableLengthWithoutAnyFollowingItem) {
    // Every address at the table end: no length at all.
    EXPECT_EQ(SecondTableLength(std::vector<TImgEntry>{{1, 1, kLoadAddress + 50}}, 50, kLoadAddress), 0xFFFFFFFFu);
    // Only items before the table: the wrapped distance, far more than any file.
    EXPECT_EQ(SecondTableLength(std::vector<TImgEntry>{{1, 1, kLoadAddress + 40}}, 50, kLoadAddress), 0xFFFFFFFFu - 9);
    EXPECT_EQ(SecondTableRecordCount(0xFFFFFFFFu), 0x20000000u);
}

TEST(ItemExtent, RawItemReachesTheNextDifferentAddress) {
    const std::vector<TImgEntry> entries = {
        {1, 1, 1000}, {1, 1, 1000}, {1, 1, 1300}, {1, 1, 900}, {0, 0, 1100}  // no-item entries count too
    };
    // Entries need no order, and a shared address counts once: 1000 is followed by 1100, not by
    // its own duplicate. The highest address has no successor and so no length.
    const RawItemLengths lengths(entries);
    EXPECT_EQ(lengths.LengthAt(1000), 100u);
    EXPECT_EQ(lengths.LengthAt(900), 100u);
    EXPECT_EQ(lengths.LengthAt(1100), 200u);
    EXPECT_EQ(lengths.LengthAt(1300), std::nullopt);
}

TEST(ItemExtent, ARawItemStopsAtTheTableOffsetAndAtTheFooter) {
    // Table at 400; raw items at 100 (next address behind the tables), at
    // 300 (next address 350) and at 600 (the last item); footer at 1000, where
    // an item cannot start.
    FirmwareBuilder fw;
    const std::vector<TImgEntry> entries = {fw.Entry(1, 1, 100), fw.Entry(1, 1, 300), fw.Entry(1, 1, 350),
                                            fw.Entry(1, 1, 600), fw.Entry(1, 1, 1002)};
    // The fill must go in before the table, since it covers the table's place and a later Put
    // overwrites an earlier one.
    const Bytes file = fw.Put(96, Bytes(904, 0x11)).Table(400, entries).Build(1000);
    const FirmwareReader reader(file);
    const FirmwareItems items(reader, entries, 400, kLoadAddress);
    struct Case {
        std::size_t index;
        std::uint64_t length;
    };
    // Item 2 would reach the entry at 600, 250 bytes on, but the table at 400 cuts it to 50. Item
    // 3 would reach 1002, and the footer at 1000 cuts its 402 bytes to 400.
    for (const Case& c : {Case{0, 200}, Case{1, 50}, Case{2, 50}, Case{3, 400}}) {
        const ItemExtent item = items.Locate(c.index);
        EXPECT_EQ(item.kind, ItemKind::kRaw) << c.index;
        EXPECT_EQ(item.length, c.length) << c.index;
    }
    try {
        items.Locate(4);  // starts in the footer
        ADD_FAILURE();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(),
                     "Данные записи 4 (адрес 20003EA) начинаются в последних 6 байтах файла (Footer.bin) или за ними");
    }
}

TEST(TableExtent, ASecondTableThatWouldRunPastTheFileEndsAtTheNearestItemOrTheFooter) {
    struct Case {
        const char* what;
        std::uint32_t footerGap;             // bytes from the table end to the footer
        std::vector<std::uint32_t> itemsAt;  // the entries' items, as file offsets
        std::size_t records;
    };
    // Table at 200; its end is 200 + 8 * entries.
    const std::vector<Case> cases = {
        {"every item in front: to the footer", 16, {100}, 2},
        {"4 bytes to the footer round to none", 4, {100}, 0},
        {"12 bytes round to 2", 12, {100}, 2},
        {"an item at the table end itself is not behind it", 20, {208}, 2},
        {"an item behind: the nearest address rules", 24, {216}, 1},
        {"an address far behind the file, every item in front", 40, {900000, 100}, 5},
        {"an item behind the table rules, whatever lies far behind the file", 40, {900000, 240}, 3},
        {"an item in the footer does not count", 40, {900000, 260}, 5},
    };
    for (const Case& c : cases) {
        FirmwareBuilder fw;
        std::vector<TImgEntry> entries;
        // No item bytes are laid down, just addresses, so an entry can point far behind the file.
        for (std::uint32_t at : c.itemsAt) entries.push_back(fw.Entry(1, 1, at));
        const std::uint32_t tableEnd = 200 + 8 * static_cast<std::uint32_t>(entries.size());
        const Bytes file = fw.Table(200, entries).Build(tableEnd + c.footerGap);
        // With an item at 260, the table ends at 216 and the footer starts at 256. The item is
        // passed over, and the 40 bytes up to the footer give 5 records.
        EXPECT_EQ(SecondTableRecords(FirmwareReader(file), entries, tableEnd, kLoadAddress), c.records) << c.what;
    }
}

// After the 9, a palette count and two bytes per palette colour come controls: the top two bits
// choose the kind, the low six give n. 0x00 is followed by n two-byte colours, 0x40 by n index
// bytes, 0x80 by one colour and 0xC0 by one index.
TEST(ItemExtent, C10WalkCases) {
    struct Case {
        const char* what;
        Bytes picture;
        std::uint16_t width, height;
        std::uint64_t length;
    };
    const std::vector<Case> cases = {
        {"two palette runs and a literal index", {9, 1, 0, 0xF8, 0xFF, 0, 0xE4, 0, 0x41, 0}, 10, 10, 10},
        {"odd walk takes one byte more", {9, 1, 0, 0xF8, 0xC3, 0}, 3, 1, 6},
        {"literal indices", {9, 0, 0x43, 1, 2, 3, 0xAA}, 3, 1, 6},
        {"n = 0 controls add bytes, not pixels", {9, 0, 0x00, 0x40, 0x80, 1, 2, 0xC0, 5, 0x81, 0xFF, 0xFF}, 1, 1, 12},
        {"2 x 3 colour run of 6", {9, 2, 1, 0, 2, 0, 0x86, 0x34, 0x12, 0xEE}, 2, 3, 10},
        {"literal colours, odd", {9, 0, 0x02, 1, 2, 3, 4}, 2, 1, 8},
        {"stops at the control that reaches the count", {9, 0, 0xC5, 0, 0xC5, 0}, 3, 1, 4},
    };
    for (const Case& c : cases) {
        Bytes file(50, 0xEE);
        std::copy(c.picture.begin(), c.picture.end(), file.begin() + 20);
        // In the 2 x 3 case the palette ends after 6 bytes, and 0x86 with its colour makes 9,
        // rounded up to the even 10. A run may overshoot the picture: 0xC5 ends one of 3 pixels.
        EXPECT_EQ(MeasureC10Picture(FirmwareReader(file), 20, c.width, c.height), c.length) << c.what;
    }
}

TEST(ItemExtent, C10WalkPastTheEndOfTheFileFails) {
    const Bytes file = {9, 0, 0xC1, 0, 0xC1, 0};  // 2 of 3 pixels, then the file ends
    EXPECT_THROW(MeasureC10Picture(FirmwareReader(file), 0, 3, 1), ReadBeyondEnd);
}
