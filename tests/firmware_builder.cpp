#include "firmware_builder.h"

#include <algorithm>

#include "container/byte_order.h"
#include "container/firmware_layout.h"

namespace testing_support {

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
    container::WriteU32(&file[container::kSizeFieldOffset], static_cast<std::uint32_t>(file.size()));
    return file;
}

Bytes SolidC10(std::uint16_t width, std::uint16_t height, std::uint16_t colour) {
    Bytes c10 = {9, 1, static_cast<std::uint8_t>(colour), static_cast<std::uint8_t>(colour >> 8)};
    for (std::uint32_t left = std::uint32_t{width} * height; left > 0;) {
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

}  // namespace testing_support
