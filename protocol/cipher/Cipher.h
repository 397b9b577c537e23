#pragma once

// The request-body cipher shared by the client's host and the reference server.
//
// AES-256-GCM: a body is the standard base64 (with padding) of nonce (12 random bytes) ‖
// ciphertext ‖ tag (16 bytes), with no associated data. The key is a setting ("cipher_key", 64
// hex digits); "none" mode passes the text through unchanged, for debugging.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace host {

class Cipher {
  public:
    enum class Mode { None, Aes256Gcm };

    static constexpr size_t kKeySize = 32;
    static constexpr size_t kNonceSize = 12;
    static constexpr size_t kTagSize = 16;

    using Nonce = std::array<uint8_t, kNonceSize>;

    // From the settings "cipher" ("aes-256-gcm" or "none") and "cipher_key" (64 hex digits; not
    // read in "none" mode). Nothing for an unknown mode or a malformed key; `error` says which.
    static std::optional<Cipher> FromSettings(std::string_view mode, std::string_view hexKey,
                                              std::string* error = nullptr);
    static std::optional<Cipher> Aes256Gcm(std::string_view hexKey);
    static Cipher PassThrough();

    Cipher(const Cipher& other) = default;
    Cipher& operator=(const Cipher& other) = default;
    ~Cipher();

    Mode GetMode() const { return mode_; }

    // The body for a plaintext, under a fresh random nonce. Nothing only when the system's random
    // source or the cipher itself fails: the caller must not fall back to sending plaintext.
    std::optional<std::string> Encrypt(std::string_view plaintext) const;

    // The same with a given nonce, for known-answer tests. A nonce must never be reused with one
    // key outside tests.
    std::optional<std::string> EncryptWithNonce(std::string_view plaintext,
                                                const Nonce& nonce) const;

    // The plaintext of a body; nothing when it is not base64, too short, tampered with, or made
    // with another key.
    std::optional<std::string> Decrypt(std::string_view body) const;

  private:
    Cipher(Mode mode, const std::array<uint8_t, kKeySize>& key) : mode_(mode), key_(key) {}

    Mode mode_;
    std::array<uint8_t, kKeySize> key_;
};

}  // namespace host
