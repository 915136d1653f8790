#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/file.h"

namespace pictures {

// The bytes of a picture file as its decoder asks for them, at offsets:
// from memory, or from the file itself, so that reading a file costs memory
// in proportion to what the decoder takes from it, not to its length.
class PictureSource {
public:
    virtual ~PictureSource() = default;
    virtual std::uint64_t size() const = 0;
    // Up to out.size() bytes at `offset`; fewer only where the file ends.
    virtual std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const = 0;
    // The bytes at `offset`, `count` of them or as many as there are.
    std::vector<std::uint8_t> Read(std::uint64_t offset, std::uint64_t count) const;
};

class MemorySource : public PictureSource {
public:
    explicit MemorySource(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    std::span<const std::uint8_t> bytes_;
};

// A regular file, opened for reading; its length is taken once, at the start.
class FileSource : public PictureSource {
public:
    explicit FileSource(const std::filesystem::path& path);
    std::uint64_t size() const override { return size_; }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const override;

private:
    mutable platform::File file_;
    std::uint64_t size_ = 0;
};

}  // namespace pictures
