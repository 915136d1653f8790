#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace container {

// Upper-case hexadecimal digits without leading zeros, as addresses and
// offsets are typed and shown ("37CFC8").
inline std::string HexText(std::uint64_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
    return text;
}

}  // namespace container
