/*
 * Checks two things: that a BPS patch made from a source and a target rebuilds that target within
 * a size budget, and that the source search finds the longest match. The patch tests send data
 * through CreateBpsPatch and back through ApplyBpsPatch, or hand ApplyBpsPatch a damaged or
 * hand-assembled patch and expect an exception. The index tests query SourceIndex directly, first
 * against lengths worked out by hand, then by comparing a divided index with an undivided one.
 * Test data comes from fixed seeds, so a failure repeats with the same bytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "patch/bps_number.h"
#include "patch/bps_patch.h"
#include "patch/source_index.h"

using patch::ApplyBpsPatch;
using patch::CreateBpsPatch;

namespace {

using Bytes = std::vector<std::uint8_t>;
// The limit on the rebuilt target that the tests pass to ApplyBpsPatch, 64 MiB; it is far above
// any target built here, so only the test that passes a smaller one runs into it.
constexpr std::uint64_t kLongest = 1u << 26;

// The sequence of std::mt19937 is fixed by the standard, so a seed gives the same bytes on every
// platform; the size budgets below count on such data having practically no repeats. Different
// seeds keep blocks unrelated.
Bytes Random(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Takes `bytes` by value, so the caller's block stays as it was; `at` may be at most its size.
Bytes Inserted(Bytes bytes, std::size_t at, const Bytes& inserted) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), inserted.begin(), inserted.end());
    return bytes;
}

Bytes Joined(std::initializer_list<Bytes> parts) {
    Bytes joined;
    for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

// Every 12-byte piece of `block` that starts at a multiple of 4, each
// followed by two random bytes: each of the block's 8-byte runs occurs in
// them too.
Bytes PiecesOf(const Bytes& block, unsigned seed) {
    const Bytes noise = Random(block.size(), seed);
    Bytes pieces;
    // Starts 4 apart with 12 bytes each cover any 8-byte run: one at offset 7 lies in the piece
    // from 4 to 15. The bound also keeps the last piece inside the block.
    for (std::size_t at = 0; at + 12 <= block.size(); at += 4) {
        pieces.insert(pieces.end(), block.begin() + static_cast<std::ptrdiff_t>(at),
                      block.begin() + static_cast<std::ptrdiff_t>(at + 12));
        pieces.insert(pieces.end(), noise.begin() + static_cast<std::ptrdiff_t>(at),
                      noise.begin() + static_cast<std::ptrdiff_t>(at + 2));
    }
    return pieces;
}

}  // namespace

TEST(BpsPatch, NumbersHaveOneEncodingEach) {
    // The values sit on the edges of the encoding: one byte reaches 127, two bytes run from 128 to
    // 16511, and 16512 needs a third. The largest 64-bit value checks that nothing overflows on
    // the way.
    for (std::uint64_t value : {0ull, 1ull, 127ull, 128ull, 16511ull, 16512ull, 0xFFFFFFFFull, ~0ull}) {
        Bytes bytes;
        patch::AppendBpsNumber(bytes, value);
        std::size_t at = 0;
        EXPECT_EQ(patch::ReadBpsNumber(bytes, at), value);
        EXPECT_EQ(at, bytes.size());
    }
    // The high bit marks a number's last byte, and 0x7F lacks it, so this number never ends.
    const Bytes tooLong(11, 0x7F);
    std::size_t at = 0;
    EXPECT_EQ(patch::ReadBpsNumber(tooLong, at), std::nullopt);
}

TEST(BpsPatch, EachPairRoundTripsAndMovedDataCostsLittle) {
    const Bytes base = Random(100000, 1);
    const Bytes grown = Inserted(base, 40000, Random(1000, 2));  // a picture that grew: what follows moves
    Bytes shuffled(base.begin() + 50000, base.end());
    shuffled.insert(shuffled.end(), base.begin(), base.begin() + 50000);
    // An item moved whose short runs occur all over the file: found whole.
    const Bytes item = Random(20000, 6), rest = PiecesOf(item, 7);
    const Bytes newItem = Random(4000, 8);
    struct Case {
        const char* what;
        Bytes source, target;
        // Room for the bytes that must be stored literally plus some for actions, header and
        // checksums. A new 4000-byte item that occurs twice gets 4200, which holds it once but not
        // twice, so the second has to be copied from the target already written.
        std::size_t mostPatchBytes;
    };
    const Case cases[] = {
        {"the same file", base, base, 100},
        {"empty source", {}, Random(500, 3), 600},
        {"empty target", base, {}, 100},
        {"both empty", {}, {}, 100},
        {"1000 bytes inserted", base, grown, 1200},
        {"halves swapped", base, shuffled, 200},
        {"a run of one byte", {}, Bytes(5000, 7), 100},
        {"unrelated", Random(3000, 4), Random(3000, 5), 3200},
        {"an item moved whose runs occur elsewhere", Joined({item, rest}), Joined({rest, item}), 200},
        {"a new item twice", base, Joined({base, newItem, newItem}), 4200},
        {"long runs of one byte", Joined({Bytes(300000, 0), Bytes(300000, 0xFF)}),
         Joined({Bytes(200000, 0), Bytes(1, 1), Bytes(400000, 0xFF)}), 100},
    };
    for (const Case& c : cases) {
        const Bytes made = CreateBpsPatch(c.source, c.target, "{}");
        EXPECT_EQ(ApplyBpsPatch(made, c.source, kLongest), c.target) << c.what;
        // The round trip alone would pass for a patch that stores the whole target literally; this
        // bound is what shows that moved and repeated data was found.
        EXPECT_LE(made.size(), c.mostPatchBytes) << c.what;
        const patch::BpsHeader header = patch::ReadBpsHeader(made);
        EXPECT_EQ(header.sourceSize, c.source.size()) << c.what;
        EXPECT_EQ(header.targetSize, c.target.size()) << c.what;
        EXPECT_EQ(header.metadata, "{}") << c.what;
    }
}

TEST(BpsPatch, AWrongSourceOrADamagedPatchIsRefused) {
    const Bytes source = Random(5000, 6);
    const Bytes target = Inserted(source, 100, {1, 2, 3});
    const Bytes made = CreateBpsPatch(source, target, "");
    // Same length, other content: the size alone cannot tell this source from the right one. The
    // next check is the reverse, right content but one byte short.
    EXPECT_THROW(ApplyBpsPatch(made, Random(5000, 7), kLongest), patch::BpsSourceMismatch);
    EXPECT_THROW(ApplyBpsPatch(made, Bytes(source.begin(), source.end() - 1), kLongest), patch::BpsSourceMismatch);
    // Offset 0 is in the signature, 5 in the source size (5000 takes two bytes, at 4 and 5), and
    // the last byte belongs to the patch's own checksum.
    for (std::size_t at : {std::size_t{0}, std::size_t{5}, made.size() / 2, made.size() - 1}) {
        Bytes damaged = made;
        damaged[at] ^= 0x40;
        EXPECT_THROW(ApplyBpsPatch(damaged, source, kLongest), patch::BpsError) << at;
    }
    // The target has 5003 bytes and the limit is 5002, so one byte too many is already refused.
    EXPECT_THROW(ApplyBpsPatch(made, source, target.size() - 1), patch::BpsError);  // longer than allowed
    EXPECT_THROW(patch::ReadBpsHeader(Bytes{'B', 'P', 'S'}), patch::BpsError);
}

TEST(BpsPatch, ActionsOutsideTheirFilesAreRefusedEvenWithAGoodChecksum) {
    // A patch written by hand: header, one action, the three checksums.
    const auto patchOf = [](const Bytes& source, std::uint64_t targetSize, const Bytes& actions) {
        Bytes bytes = {'B', 'P', 'S', '1'};
        patch::AppendBpsNumber(bytes, source.size());
        patch::AppendBpsNumber(bytes, targetSize);
        patch::AppendBpsNumber(bytes, 0);
        bytes.insert(bytes.end(), actions.begin(), actions.end());
        // The checksum of the source is the real one, so the source itself is accepted. Each is
        // stored with its low byte first.
        for (std::uint32_t crc : {patch::Crc32(source), 0u}) {
            for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(crc >> shift));
        }
        // Taken over everything before it, the other two checksums included, so it has to be
        // computed last.
        const std::uint32_t own = patch::Crc32(bytes);
        for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<std::uint8_t>(own >> shift));
        return bytes;
    };
    const auto action = [](std::uint64_t kind, std::uint64_t length, std::optional<std::uint64_t> step = {}) {
        Bytes bytes;
        // The low two bits hold the kind and the rest the length less one: length 8 gives 7 << 2,
        // or 28, plus the kind. A length of 0 would wrap around.
        patch::AppendBpsNumber(bytes, ((length - 1) << 2) | kind);
        if (step) patch::AppendBpsNumber(bytes, *step);
        return bytes;
    };
    // With 16 bytes of source, the first action asks for 32, and the third moves the cursor to 12
    // and copies up to 20. The last yields 8 bytes for a target of 4.
    const Bytes source(16, 9);
    const Bytes cases[] = {
        patchOf(source, 32, action(patch::kSourceRead, 32)),        // past the source's end
        patchOf(source, 8, action(patch::kTargetRead, 8)),          // literal bytes run into the footer
        patchOf(source, 8, action(patch::kSourceCopy, 8, 2 * 12)),  // a cursor past the source's end
        patchOf(source, 8, action(patch::kSourceCopy, 8, 1)),       // a cursor before its start
        patchOf(source, 8, action(patch::kTargetCopy, 8, 0)),       // from nothing written yet
        patchOf(source, 4, action(patch::kSourceRead, 8)),          // more than the target's size
    };
    for (const Bytes& bad : cases) EXPECT_THROW(ApplyBpsPatch(bad, source, kLongest), patch::BpsError);
}

// The source's suffix array gives the longest prefix that occurs anywhere,
// also where it runs into the source's end or shares a start with others;
// cut into parts (each reaching 3 bytes into the next), also where the
// match crosses from one part into the next.
TEST(SourceIndex, FindsTheLongestPrefixThatOccursAnywhere) {
    const std::string text = "abracadabra, abraham's cadaver";
    const Bytes source(text.begin(), text.end());
    struct Case {
        std::string bytes;
        std::size_t length;  // of the longest prefix found
    };
    // "cadab" tells the longest match from a merely good one: "cadaver" shares 4 bytes with it,
    // "abracadabra" all 5. The last query begins with the whole 30-byte source, so its match has
    // to come back whole however the source is cut.
    const Case cases[] = {
        {"abraham", 7}, {"abracad", 7}, {"cadaver!", 7},
        {"cadab", 5},   {"ra, x", 4},   {"zebra", 0},
        {"r", 1},       {"er", 2},      {"abracadabra, abraham's cadaver and more", 30},
    };
    for (const std::size_t parts : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
        const patch::SourceIndex index(source, parts, 3);
        for (const Case& c : cases) {
            const Bytes bytes(c.bytes.begin(), c.bytes.end());
            const patch::SourceMatch found = index.Longest(bytes);
            EXPECT_EQ(found.length, c.length) << c.bytes << " in " << parts;
            // Compares bytes, not positions, since a prefix such as "r" occurs in several places
            // and any of them is a right answer.
            if (c.length > 0) {
                EXPECT_EQ(Bytes(source.begin() + static_cast<std::ptrdiff_t>(found.at),
                                source.begin() + static_cast<std::ptrdiff_t>(found.at + found.length)),
                          Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(c.length)))
                    << c.bytes << " in " << parts;
            }
        }
    }
    EXPECT_EQ(patch::SourceIndex({}).Longest(source).length, 0u);
}

// In parts, each reaching `overlap` bytes into the next, a repetitive
// source gives the same longest matches as one suffix array wherever they
// are no longer than the overlap, and longer ones at least that long.
TEST(SourceIndex, PartsFindWhatOneSuffixArrayFinds) {
    std::uint32_t state = 11;
    const auto random = [&state](std::uint32_t below) {
        // Unsigned arithmetic wraps by definition. The upper 16 bits are used because the low bits
        // of such a generator repeat quickly; this limits `below` to 65,536, enough for a source
        // of just over 20,000 bytes.
        state = state * 1103515245u + 12345u;
        return (state >> 16) % below;
    };
    Bytes source;
    const std::string words[] = {"menu ", "menus ", "phone ", "phonebook ", "call ", "calls "};
    while (source.size() < 20000) {
        const std::string& word = words[random(6)];
        source.insert(source.end(), word.begin(), word.end());
    }
    constexpr std::size_t kOverlap = 40;
    const patch::SourceIndex whole(source, 1, 0), parted(source, 4, kOverlap);
    for (int query = 0; query < 2000; ++query) {
        const std::size_t at = random(static_cast<std::uint32_t>(source.size()));
        // At least one byte and at most 200, cut off at the source's end; as it is never empty,
        // the remainder taken for the '#' below never divides by zero.
        Bytes bytes(source.begin() + static_cast<std::ptrdiff_t>(at),
                    source.begin() + static_cast<std::ptrdiff_t>(std::min(source.size(), at + 1 + random(200))));
        // No word contains '#', so the match ends exactly there: at position 25 the expected
        // length is 25, at position 0 it is 0. Even queries are left alone and occur in full.
        if (query % 2 == 1) bytes[random(static_cast<std::uint32_t>(bytes.size()))] = '#';
        const patch::SourceMatch expected = whole.Longest(bytes), found = parted.Longest(bytes);
        // A match of 40 bytes must be equalled; for one of 150 the divided index may return less,
        // but not under 40.
        if (expected.length <= kOverlap) {
            EXPECT_EQ(found.length, expected.length) << query;
        } else {
            EXPECT_GE(found.length, kOverlap) << query;
        }
        // ASSERT rather than EXPECT, because the comparison that follows would read past the
        // source's end if this did not hold.
        ASSERT_LE(found.at + found.length, source.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(found.length),
                               source.begin() + static_cast<std::ptrdiff_t>(found.at)))
            << query;
    }
}
