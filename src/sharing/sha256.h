#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace sharing {

using Sha256Digest = std::array<std::uint8_t, 32>;

// SHA-256 of `bytes`, from the system's own library: OpenSSL's libcrypto,
// or Windows' CNG (bcrypt.dll), which every Windows since Vista carries.
Sha256Digest Sha256(std::span<const std::uint8_t> bytes);

}  // namespace sharing
