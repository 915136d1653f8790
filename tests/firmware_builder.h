#pragma once

#include <cstdint>
#include <vector>

#include "container/img_entry.h"
#include "temp_dir.h"

namespace testing_support {

inline constexpr std::uint32_t kLoadAddress = 0x2000000;

// Lays out a firmware file in memory: a 96-byte header (patterned, with the
// size field set by Build), tables and items at chosen offsets, zeros
// between them, and a patterned 6-byte footer at the end.
class FirmwareBuilder {
public:
    explicit FirmwareBuilder(std::uint32_t loadAddress = kLoadAddress) : loadAddress_(loadAddress) {}

    // Bytes at a file offset; the file grows with zeros as needed.
    FirmwareBuilder& Put(std::uint32_t offset, const Bytes& bytes);
    // Entries written back to back from `offset`.
    FirmwareBuilder& Table(std::uint32_t offset, const std::vector<container::TImgEntry>& entries);

    // The entry whose item lies at file offset `offset`.
    container::TImgEntry Entry(std::uint16_t width, std::uint16_t height, std::uint32_t offset) const {
        return {width, height, loadAddress_ + offset};
    }

    // Pads to at least `minimumLength` (before the footer), adds the footer
    // and sets the size field to the final length.
    Bytes Build(std::uint32_t minimumLength = 0) const;

private:
    std::uint32_t loadAddress_;
    Bytes bytes_ = PatternedHeader();

    static Bytes PatternedHeader();
};

inline const Bytes kFooter = {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5};

// A C10 picture of one colour, width x height, without trailer: palette of
// one colour and palette runs of up to 63 pixels, made even.
Bytes SolidC10(std::uint16_t width, std::uint16_t height, std::uint16_t colour = 0xF800);

// Bytes followed by the 4-byte trailer of Img<N>.c10.
Bytes WithTrailer(Bytes c10, std::uint16_t width, std::uint16_t height);

// A firmware file with pictures before and after a table at 1024 and a
// two-record second table at 1080:
//   0  10x10 C10 at 96           1  16x16 raw at 200 (to 300)
//   2  1x1 C10 at 300, odd walk  3, 4  2x2 C10 sharing 1096
//   5  8x8 raw at 1200 (to 1300) 6  4x4 C10 at 1300
// `firstEntry` replaces entry 0 when given.
inline constexpr std::uint32_t kSampleTableOffset = 1024;
Bytes SampleFirmware(container::TImgEntry firstEntry = {});

// The same kinds of entry with items on both sides of a table at 150, so
// that a build of it, which packs the items from 96 on, still has items
// behind the tables (the unpack measures the second table by them):
//   0  10x10 C10 at 96   1  5x5 raw at 104 (40 bytes)   2  1x1 C10 at 144
//   3, 4  2x2 C10 sharing 222   5  8x8 raw at 228 (100 bytes)   6  4x4 C10 at 328
inline constexpr std::uint32_t kAroundTableOffset = 150;
Bytes FirmwareAroundTable();

}  // namespace testing_support
