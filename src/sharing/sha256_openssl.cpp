#include <openssl/evp.h>

#include <stdexcept>

#include "sha256.h"

namespace sharing {

Sha256Digest Sha256(std::span<const std::uint8_t> bytes) {
    Sha256Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1 ||
        length != digest.size()) {
        throw std::runtime_error("SHA-256 не вычисляется");
    }
    return digest;
}

}  // namespace sharing
