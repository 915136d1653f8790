/*
 * Serves ranges of a firmware file from memory or through a read function, with one range check in
 * front of both. Reads through the function go into a single buffer that later calls reuse while
 * it covers their range, so neighbouring small reads cost one call. Long ranges can be walked in
 * chunks.
 */
#include "firmware_bytes.h"

#include <algorithm>

namespace container {

void FirmwareReader::Require(std::uint64_t offset, std::uint64_t count) const {
    // Subtracting after the first test avoids offset + count, which could wrap past 64 bits and
    // pass.
    if (offset > size_ || count > size_ - offset) throw ReadBeyondEnd();
}

std::span<const std::uint8_t> FirmwareReader::Bytes(std::uint64_t offset, std::uint64_t count) const {
    Require(offset, count);
    if (!read_) return memory_.subspan(static_cast<std::size_t>(offset), static_cast<std::size_t>(count));
    const bool held = offset >= bufferOffset_ && offset - bufferOffset_ + count <= buffer_.size();
    if (!held) {
        // A chunk from `offset` on (or the whole range when it is longer).
        const std::uint64_t length = std::min(size_ - offset, std::max<std::uint64_t>(count, kChunkSize));
        if (length <= kChunkSize && buffer_.capacity() > kChunkSize) buffer_ = {};  // a long range is let go
        buffer_.resize(static_cast<std::size_t>(length));
        bufferOffset_ = offset;
        try {
            read_(offset, buffer_);
        } catch (...) {
            // bufferOffset_ has already moved, so bytes left here after a failed read would be
            // served as held by a later call.
            buffer_.clear();
            throw;
        }
    }
    return std::span<const std::uint8_t>(buffer_).subspan(static_cast<std::size_t>(offset - bufferOffset_),
                                                          static_cast<std::size_t>(count));
}

void FirmwareReader::ForEachPiece(std::uint64_t offset, std::uint64_t count,
                                  const std::function<void(std::span<const std::uint8_t>)>& use) const {
    Require(offset, count);
    // A range of 300 KiB arrives as 128, 128 and 44 KiB; an empty one never calls `use`.
    while (count > 0) {
        const std::uint64_t piece = std::min<std::uint64_t>(count, kChunkSize);
        use(Bytes(offset, piece));
        offset += piece;
        count -= piece;
    }
}

}  // namespace container
