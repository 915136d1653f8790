/*
 * Gives decoders bytes at any offset, from memory or a file; Read sizes a buffer and fills it
 * through the virtual ReadAt.
 */
#include "picture_source.h"

#include <algorithm>
#include <cstring>

namespace pictures {

std::vector<std::uint8_t> PictureSource::Read(std::uint64_t offset, std::uint64_t count) const {
    // Clamping before allocating keeps a huge count from a damaged header harmless: 100 bytes,
    // offset 90 and count 5000 allocate 10.
    const std::uint64_t available = size() > offset ? size() - offset : 0;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(count, available)));
    bytes.resize(ReadAt(offset, bytes));
    return bytes;
}

std::size_t MemorySource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = std::min<std::uint64_t>(out.size(), bytes_.size() - offset);
    std::memcpy(out.data(), bytes_.data() + offset, count);
    return count;
}

// size_ is declared after file_, so the file is open when Length runs.
FileSource::FileSource(const std::filesystem::path& path)
    : file_(platform::File::OpenForReading(path)), size_(file_.Length()) {}

std::size_t FileSource::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
    return file_.ReadAt(offset, out.data(), out.size());
}

}  // namespace pictures
