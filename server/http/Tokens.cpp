/*
 * Draws random bytes and computes digests through OpenSSL, and writes tokens and digests as hex.
 * Failures are thrown, so a caller never goes on with an unfilled buffer.
 */
#include "server/http/Tokens.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace server {

namespace {

// High half first, with leading zeros kept: byte 0x0f gives "0f", so the length is twice the size.
std::string Hex(const unsigned char* data, size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xf];
    }
    return out;
}

}  // namespace

std::string RandomHex(size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    return Hex(buffer.data(), buffer.size());
}

// No salt is mixed in: the same token must give the same text for a session to be found by it.
std::string HashToken(std::string_view token) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int size = 0;
    if (EVP_Digest(token.data(), token.size(), digest.data(), &size, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    return Hex(digest.data(), size);
}

uint64_t RandomSeed() {
    std::array<unsigned char, sizeof(uint64_t)> buffer{};
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
        throw std::runtime_error("the system's random source failed");
    }
    uint64_t seed = 0;
    // Copying the bytes avoids reading the buffer through a pointer of another type.
    std::memcpy(&seed, buffer.data(), sizeof(seed));
    return seed;
}

}  // namespace server
