#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace unpack {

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

// Tests the even positions p = 0, 2, 4, ... with p + 40 <= file length and
// returns the first that matches.
std::optional<std::uint32_t> FindPictureTable(std::span<const std::uint8_t> file, std::uint32_t loadAddress,
                                              const TableSearchHooks& hooks = {});

}  // namespace unpack
