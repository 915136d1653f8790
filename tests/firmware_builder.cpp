/*
 * Builds firmware images in memory for the tests. Put and Table lay bytes over a buffer that
 * begins as a patterned header; Build works on a copy, which it pads, closes with the footer and
 * stamps with its length. The remaining functions encode one-colour C10 pictures and assemble them
 * with raw items and tables into ready-made images.
 */
#include "firmware_builder.h"

#include <algorithm>

#include "container/byte_order.h"
#include "container/firmware_layout.h"

namespace testing_support {

// Where ranges overlap, the later call wins. The buffer grows as needed and is not shortened.
FirmwareBuilder& FirmwareBuilder::Put(std::uint32_t offset, const Bytes& bytes) {
    if (bytes_.size() < offset + bytes.size()) bytes_.resize(offset + bytes.size(), 0);
    std::copy(bytes.begin(), bytes.end(), bytes_.begin() + offset);
    return *this;
}

FirmwareBuilder& FirmwareBuilder::Table(std::uint32_t offset, const std::vector<container::TImgEntry>& entries) {
    return Put(offset, container::SerializeImgTable(entries));
}

Bytes FirmwareBuilder::PatternedHeader() {
    Bytes header(container::kHeaderSize);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0xA0 + i % 16);
    return header;
}

Bytes FirmwareBuilder::Build(std::uint32_t minimumLength) const {
    Bytes file = bytes_;
    if (file.size() < minimumLength) file.resize(minimumLength, 0);
    file.insert(file.end(), kFooter.begin(), kFooter.end());
    // The size is taken after the footer is in, so it counts those 6 bytes: a file padded to 1400
    // records 1406.
    container::WriteU32(&file[container::kSizeFieldOffset], static_cast<std::uint32_t>(file.size()));
    return file;
}

Bytes SolidC10(std::uint16_t width, std::uint16_t height, std::uint16_t colour) {
    Bytes c10 = {9, 1, static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8)};
    for (std::uint32_t left = std::uint32_t{width} * height; left > 0;) {
        // The count shares its byte with the 0xC0 mark, which leaves six bits, so 63 at most. 10 x
        // 10 pixels become runs of 63 and 37, and the picture takes 4 + 2 * 2 = 8 bytes.
        const std::uint32_t run = std::min<std::uint32_t>(left, 63);
        c10.push_back(static_cast<std::uint8_t>(0xC0 + run));
        c10.push_back(0);
        left -= run;
    }
    if (c10.size() % 2) c10.push_back(0);
    return c10;
}

Bytes WithTrailer(Bytes c10, std::uint16_t width, std::uint16_t height) {
    c10.push_back(static_cast<std::uint8_t>(width));
    c10.push_back(static_cast<std::uint8_t>(width >> 8));
    c10.push_back(static_cast<std::uint8_t>(height));
    c10.push_back(static_cast<std::uint8_t>(height >> 8));
    return c10;
}

Bytes SampleFirmware(container::TImgEntry firstEntry) {
    FirmwareBuilder fw;
    // An all-zero entry means that none was given, so it cannot itself be placed as entry 0.
    if (firstEntry == container::TImgEntry{}) firstEntry = fw.Entry(10, 10, 96);
    Bytes raw1(100), raw5(100);
    for (int i = 0; i < 100; ++i) {
        raw1[i] = static_cast<std::uint8_t>(i + 1);
        raw5[i] = static_cast<std::uint8_t>(200 - i);
    }
    fw.Put(96, SolidC10(10, 10))
        .Put(200, raw1)
        .Put(300, {9, 0, 0x01, 0x00, 0xF8, 0x7E})
        .Put(1016, Bytes(8, 0xFF))  // keeps the search from starting one record early
        .Table(kSampleTableOffset, {firstEntry, fw.Entry(16, 16, 200), fw.Entry(1, 1, 300), fw.Entry(2, 2, 1096),
                                    fw.Entry(2, 2, 1096), fw.Entry(8, 8, 1200), fw.Entry(4, 4, 1300)})
        .Put(1080, {0x11, 0x11, 0x11, 0x11, 0x22, 0x22, 0x22, 0x22, 0x33, 0x33, 0x33, 0x33, 0x44, 0x44, 0x44, 0x44})
        .Put(1096, SolidC10(2, 2))
        .Put(1200, raw5)
        .Put(1300, SolidC10(4, 4));
    return fw.Build(1400);
}

Bytes FirmwareAroundTable() {
    FirmwareBuilder fw;
    // The pieces touch, so resizing one means moving those behind it: 96 + 8 = 104, + 40 = 144, +
    // 6 = 150 for the table, whose 7 * 8 bytes end at 206. The 16 bytes up to the item at 222 are
    // two second-table records.
    fw.Put(96, SolidC10(10, 10))
        .Put(104, Bytes(40, 0x33))
        .Put(144, {9, 0, 0x01, 0x00, 0xF8, 0x7E})
        .Table(kAroundTableOffset, {fw.Entry(10, 10, 96), fw.Entry(5, 5, 104), fw.Entry(1, 1, 144), fw.Entry(2, 2, 222),
                                    fw.Entry(2, 2, 222), fw.Entry(8, 8, 228), fw.Entry(4, 4, 328)})
        .Put(206, Bytes(16, 0x77))
        .Put(222, SolidC10(2, 2))
        .Put(228, Bytes(100, 0x44))
        .Put(328, SolidC10(4, 4));
    return fw.Build();
}

}  // namespace testing_support
