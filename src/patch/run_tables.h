#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

// Hash tables of short byte runs, for the patch writer's quick lookups.
namespace patch {

// The `width` bytes (4 or 8) at `at`, hashed to `bits` bits.
inline std::uint32_t HashRun(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width, int bits) {
    std::uint64_t word = 0;
    if (width == 4) {
        std::uint32_t half = 0;
        std::memcpy(&half, bytes.data() + at, 4);
        word = half;
    } else {
        std::memcpy(&word, bytes.data() + at, 8);
    }
    return static_cast<std::uint32_t>((word * 0x9E3779B97F4A7C15ull) >> (64 - bits));
}

// A table of 2^bits slots for `size` bytes (at least 2^10, at most 2^most).
inline int HashBitsFor(std::size_t size, int most = 22) {
    int bits = 10;
    while (bits < most && (std::size_t{1} << bits) < size) ++bits;
    return bits;
}

// Every position added, chained to the one before it whose run of `width`
// bytes hashes alike: the places a run may have occurred, newest first.
// The heads fit a processor's cache (2^18 at most); the chains tell
// runs apart that share a head.
class RunChains {
public:
    RunChains(std::size_t width, std::size_t size)
        : width_(width),
          bits_(HashBitsFor(size, 18)),
          heads_(std::size_t{1} << bits_, 0),
          previous_(std::make_unique_for_overwrite<std::uint32_t[]>(size)) {}
    void Add(std::span<const std::uint8_t> bytes, std::size_t at) {
        if (at + width_ > bytes.size()) return;
        std::uint32_t& head = heads_[HashRun(bytes, at, width_, bits_)];
        previous_[at] = head;
        head = static_cast<std::uint32_t>(at + 1);
    }
    // Calls `visit(position)` for the positions whose run hashes as the one
    // at `at` does, newest first, at most `most` of them.
    template <typename Visit>
    void ForEach(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t most, Visit visit) const {
        if (at + width_ > bytes.size()) return;
        for (std::uint32_t next = heads_[HashRun(bytes, at, width_, bits_)]; next != 0 && most > 0; --most) {
            visit(std::size_t{next - 1});
            next = previous_[next - 1];
        }
    }

private:
    std::size_t width_;
    int bits_;
    std::vector<std::uint32_t> heads_;  // position + 1; 0: none
    // By position: the one added before it with the same hash, + 1 (0:
    // none); written when the position is added, read only after. In
    // ordinary pages, not huge ones: only the pages of the positions added
    // (the bytes no copy from the source covers) are ever touched.
    std::unique_ptr<std::uint32_t[]> previous_;
};

// One bit for each hash of the runs of `width` bytes in some bytes: a clear
// bit says a run does not occur there, without a search.
class RunPresence {
public:
    RunPresence(std::span<const std::uint8_t> bytes, std::size_t width)
        : width_(width), bits_(HashBitsFor(bytes.size()) + 3), present_(std::size_t{1} << bits_) {
        for (std::size_t at = 0; at + width <= bytes.size(); ++at) present_[HashRun(bytes, at, width, bits_)] = true;
    }
    bool MayHold(std::span<const std::uint8_t> bytes, std::size_t at) const {
        return at + width_ <= bytes.size() && present_[HashRun(bytes, at, width_, bits_)];
    }

private:
    std::size_t width_;
    int bits_;
    std::vector<bool> present_;
};

}  // namespace patch
