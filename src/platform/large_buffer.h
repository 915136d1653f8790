#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>

// Uninitialised buffers for large working data (files read whole, suffix
// arrays). On Linux they are laid in huge pages where the system offers
// them: a fresh 16 MB buffer costs 4,096 page faults in 4 KB pages and 8 in
// 2 MB ones, which on a virtual machine is most of a short command's time.
namespace platform {

// `bytes` bytes, not cleared; std::bad_alloc when they cannot be had.
void* AllocateLargeBytes(std::size_t bytes);
void FreeLargeBytes(void* buffer) noexcept;

struct LargeBufferFree {
    void operator()(void* buffer) const noexcept { FreeLargeBytes(buffer); }
};

template <typename T>
using LargeArray = std::unique_ptr<T[], LargeBufferFree>;

// `count` values of a plain type, not initialised: each is written before it is read.
template <typename T>
LargeArray<T> AllocateLarge(std::size_t count) {
    static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>);
    if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return LargeArray<T>(static_cast<T*>(AllocateLargeBytes(count * sizeof(T))));
}

}  // namespace platform
