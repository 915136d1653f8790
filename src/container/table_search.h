#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace container {

// The search window: five entries, 40 bytes. It matches where the first
// entry has Width <= 128 and Height <= 128 (zero sides and any Address
// allowed) and the other four are acceptable entries.
inline constexpr std::size_t kSearchWindowSize = 40;
bool IsTableWindow(const std::uint8_t* window, std::uint32_t loadAddress);

struct TableSearchHooks {
    // Called with the percentage whenever (p + 2) is a multiple of 10000.
    std::function<void(std::uint8_t percent)> progress;
    // Asked every 64 KiB of positions; true ends the search with no result.
    std::function<bool()> stopRequested;
};

// Fills `out` with up to out.size() bytes of the file from `offset` on and
// returns how many it read: fewer only where the file ends.
using ByteSource = std::function<std::size_t(std::uint64_t offset, std::span<std::uint8_t> out)>;

// Tests the even positions p = 0, 2, 4, ... with p + 40 <= length and
// returns the first that matches. The file is read in order through one
// buffer of 128 KiB (each refill keeps the last window's bytes), so memory
// stays the same however long the file is.
std::optional<std::uint32_t> FindPictureTable(const ByteSource& read, std::uint64_t length, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks = {});

// The same over bytes in memory.
std::optional<std::uint32_t> FindPictureTable(std::span<const std::uint8_t> file, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks = {});

}  // namespace container
