/*
 * Turns an entry's address into a file offset and decides by the first byte there how the item's
 * length is found. Pictures are measured from their own data, while raw items carry no length and
 * are bounded by whatever follows them. Both results are checked against the file's end before
 * they are returned.
 */
#include "firmware_items.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "codec/c10_format.h"
#include "firmware_bytes.h"
#include "firmware_layout.h"
#include "text/number_text.h"

namespace container {
namespace {

std::runtime_error RawItemInFooter(std::size_t index, std::uint32_t address) {
    return std::runtime_error("Данные записи " + std::to_string(index) + " (адрес " + text::FormatHexNumber(address) +
                              ") начинаются в последних 6 байтах файла (Footer.bin) или за ними");
}

}  // namespace

// The reader is kept by reference and the entries as a span, so both must outlive this object.
FirmwareItems::FirmwareItems(const FirmwareReader& file, std::span<const TImgEntry> entries, std::uint32_t tableOffset,
                             std::uint32_t loadAddress)
    : file_(file), entries_(entries), tableOffset_(tableOffset), loadAddress_(loadAddress), rawItemLengths_(entries) {}

ItemExtent FirmwareItems::Locate(std::size_t index) const {
    const TImgEntry& entry = entries_[index];
    // Address 0x10002000 with load address 0x10000000 gives offset 0x2000. An address below the
    // load address wraps to a large offset, which the range check meets next.
    const std::uint64_t offset = static_cast<std::uint32_t>(entry.Address - loadAddress_);
    // Asking for 2 bytes makes an item at the file's last byte raise ReadBeyondEnd here, before
    // the footer check is reached.
    if (file_.Bytes(offset, 2)[0] == codec::kFormatTag) {
        const std::uint64_t length =
            MeasureC10Picture(file_, static_cast<std::uint32_t>(offset), entry.Width, entry.Height);
        file_.Require(offset, length);
        return {ItemKind::kPicture, offset, length};
    }
    const std::uint64_t length = RawItemLength(index, offset);
    file_.Require(offset, length);
    return {ItemKind::kRaw, offset, length};
}

// The smallest of: the distance to the next entry address, the distance to
// the table offset (when the item starts in front of it), and the distance
// to the footer.
std::uint64_t FirmwareItems::RawItemLength(std::size_t index, std::uint64_t offset) const {
    // The min keeps a file shorter than the footer from wrapping below zero; its footer then
    // starts at 0.
    const std::uint64_t footerStart = file_.size() - std::min<std::uint64_t>(file_.size(), kFooterSize);
    if (offset >= footerStart) throw RawItemInFooter(index, entries_[index].Address);
    // In a 1000-byte file, offset 400 gives 994 - 400 = 594; a table at 900 cuts that to 500, and
    // a next address 150 bytes on cuts it to 150.
    std::uint64_t length = footerStart - offset;
    if (offset < tableOffset_) length = std::min<std::uint64_t>(length, tableOffset_ - offset);
    if (const auto toNextAddress = rawItemLengths_.LengthAt(entries_[index].Address)) {
        length = std::min<std::uint64_t>(length, *toNextAddress);
    }
    return length;
}

}  // namespace container
