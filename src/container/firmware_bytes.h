#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <vector>

namespace container {

// A read of a firmware file that runs past its end. The message is the one
// reading the file itself would give.
class ReadBeyondEnd : public std::runtime_error {
public:
    ReadBeyondEnd() : std::runtime_error("Read beyond end of file") {}
};

// The bytes of a firmware file, read at explicit offsets: from memory, or
// through a function that reads the file itself (positioned reads) into one
// buffer of 128 KiB, so that a file of any length costs the same memory.
// What Bytes() returns stays valid until the next call; one reader serves
// one thread.
class FirmwareReader {
public:
    // Fills `out` with the bytes at `offset`, or raises (a file that
    // became shorter raises the platform's "Read beyond end of file").
    using ReadAt = std::function<void(std::uint64_t offset, std::span<std::uint8_t> out)>;

    static constexpr std::size_t kChunkSize = 128 * 1024;

    explicit FirmwareReader(std::span<const std::uint8_t> bytes) : size_(bytes.size()), memory_(bytes) {}
    FirmwareReader(std::uint64_t size, ReadAt read) : size_(size), read_(std::move(read)) {}

    std::uint64_t size() const { return size_; }

    // The `count` bytes at `offset`; a range that runs past the end raises
    // ReadBeyondEnd.
    std::span<const std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) const;
    // Raises ReadBeyondEnd unless the range lies inside the file; reads nothing.
    void Require(std::uint64_t offset, std::uint64_t count) const;
    // Hands the bytes of a range to `use` piece by piece, each at most a chunk.
    void ForEachPiece(std::uint64_t offset, std::uint64_t count,
                      const std::function<void(std::span<const std::uint8_t>)>& use) const;

private:
    std::uint64_t size_;
    std::span<const std::uint8_t> memory_;  // the whole file, when held in memory
    ReadAt read_;
    mutable std::vector<std::uint8_t> buffer_;  // a chunk, or a longer range asked for whole
    mutable std::uint64_t bufferOffset_ = 0;
};

}  // namespace container
