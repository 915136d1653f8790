/*
 * Feeds each piece to one OpenSSL EVP context; `done` carries the first failure past the later
 * steps to the single throw at the end.
 */
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "sha256.h"

namespace sharing {

Sha256Digest Sha256(const Sha256Input& input) {
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    bool done = context && EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) == 1;
    // `input` runs even after a failed setup; its pieces are then ignored.
    input([&](std::span<const std::uint8_t> piece) {
        done = done && EVP_DigestUpdate(context.get(), piece.data(), piece.size()) == 1;
    });
    Sha256Digest digest{};
    unsigned int length = 0;
    done = done && EVP_DigestFinal_ex(context.get(), digest.data(), &length) == 1 && length == digest.size();
    if (!done) throw std::runtime_error("SHA-256 не вычисляется");
    return digest;
}

}  // namespace sharing
