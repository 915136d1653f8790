/*
 * Hands out a borrowed byte range through one cursor that only moves forward, so the order of the
 * calls decides which input byte feeds which value.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Takes typed values off the front of a fuzzer's input; past its end, zeros.
class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    std::uint8_t Byte() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }
    std::uint32_t U32() {
        std::uint32_t value = 0;
        // The first byte taken is the lowest: 0x96, 0, 0, 0 gives 150.
        for (int i = 0; i < 4; ++i) value |= std::uint32_t{Byte()} << (8 * i);
        return value;
    }
    // Returns fewer than count bytes when the input runs out; no zeros are added.
    std::vector<std::uint8_t> Bytes(std::size_t count) {
        std::vector<std::uint8_t> taken;
        while (taken.size() < count && position_ < bytes_.size()) taken.push_back(bytes_[position_++]);
        return taken;
    }
    // Leaves the cursor where it is.
    std::span<const std::uint8_t> Rest() const { return bytes_.subspan(std::min(position_, bytes_.size())); }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t position_ = 0;
};
