#include <windows.h>
// bcrypt.h needs windows.h first
#include <bcrypt.h>

#include <algorithm>
#include <stdexcept>

#include "sha256.h"

namespace sharing {

Sha256Digest Sha256(const Sha256Input& input) {
    Sha256Digest digest{};
    // One call through CNG's pseudo-handle for SHA-256 would need Windows 10;
    // the provider, hash, finish sequence works everywhere.
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    BCRYPT_HASH_HANDLE hash = nullptr;
    bool done = BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, 0) >= 0 &&
                BCryptCreateHash(algorithm, &hash, nullptr, 0, nullptr, 0, 0) >= 0;
    input([&](std::span<const std::uint8_t> bytes) {
        // Hashed in pieces of at most 1 GiB: the call takes a 32-bit length.
        constexpr std::size_t kPiece = std::size_t{1} << 30;
        for (std::size_t at = 0; done && at < bytes.size(); at += kPiece) {
            const std::size_t piece = std::min(kPiece, bytes.size() - at);
            done = BCryptHashData(hash, const_cast<PUCHAR>(bytes.data() + at), static_cast<ULONG>(piece), 0) >= 0;
        }
    });
    done = done && BCryptFinishHash(hash, digest.data(), static_cast<ULONG>(digest.size()), 0) >= 0;
    if (hash != nullptr) BCryptDestroyHash(hash);
    if (algorithm != nullptr) BCryptCloseAlgorithmProvider(algorithm, 0);
    if (!done) throw std::runtime_error("SHA-256 не вычисляется");
    return digest;
}

}  // namespace sharing
