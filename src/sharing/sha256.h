#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace sharing {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Hands the bytes to hash to `add`, piece by piece.
using Sha256Input = std::function<void(const std::function<void(std::span<const std::uint8_t>)>& add)>;

// SHA-256 of the bytes `input` hands over, from the system's own library:
// OpenSSL's libcrypto, or Windows' CNG (bcrypt.dll), which every Windows
// since Vista carries. Nothing is gathered: memory stays that of a piece.
Sha256Digest Sha256(const Sha256Input& input);

}  // namespace sharing
