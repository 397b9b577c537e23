/*
 * Encrypts and decrypts text bodies with AES-256-GCM through OpenSSL and carries them as base64.
 * Encrypting draws a nonce, then writes nonce, ciphertext and tag into one buffer; decrypting
 * splits the decoded buffer at the same offsets. In Mode::None both directions return a copy of
 * the text. Malformed input and OpenSSL failures alike come back as an empty optional. Every
 * Cipher holds its own copy of the key and wipes it when destroyed.
 */
#include "protocol/cipher/Cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <climits>
#include <memory>
#include <vector>

namespace host {

namespace {

constexpr std::string_view kBase64Alphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
    std::string out;
    // Rounds up to whole groups of three: 28 bytes give 10 groups, so 40 characters.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form a 24-bit number that is cut into four 6-bit digits: "Man" is 0x4D616E,
        // giving 19, 22, 5 and 46, or "TWFu".
        const uint32_t v =
            (uint32_t{bytes[i]} << 16) | (uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += kBase64Alphabet[(v >> 6) & 63];
        out += kBase64Alphabet[v & 63];
    }
    const size_t rest = bytes.size() - i;
    if (rest > 0) {
        // The missing bytes count as zero bits. The single byte 0x4D gives digits 19 and 16, so
        // "TQ==".
        uint32_t v = uint32_t{bytes[i]} << 16;
        if (rest == 2) v |= uint32_t{bytes[i + 1]} << 8;
        out += kBase64Alphabet[(v >> 18) & 63];
        out += kBase64Alphabet[(v >> 12) & 63];
        out += rest == 2 ? kBase64Alphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// '=' also gives -1, so the decoder refuses padding anywhere but in the places it has counted at
// the end.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Strict standard base64: padded to a multiple of four, no whitespace, '=' only at the end, and
// the unused bits before the padding zero, so that each byte string has exactly one encoding.
std::optional<std::vector<uint8_t>> Base64Decode(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    size_t padding = 0;
    // The length is a multiple of four here, so a text that is not empty has at least four
    // characters and size() - 2 is in range.
    if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
    std::vector<uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        const size_t digits = last ? 4 - padding : 4;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            int value = 0;
            if (k < digits) {
                value = Base64Value(text[i + k]);
                if (value < 0) return std::nullopt;
            }
            // Padding places shift in zeros, so the real digits sit at the same bit positions in a
            // short group as in a full one.
            v = (v << 6) | static_cast<uint32_t>(value);
        }
        // Two digits carry 12 bits for one byte, and the spare 4 must be zero: "TQ==" gives
        // 0x4D0000 and passes, while "TR==" gives 0x4D1000 and is refused. Three digits leave 2
        // spare bits, covered by the next check.
        if (digits == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        if (digits == 3 && (v & 0xFF) != 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>(v >> 16));
        if (digits >= 3) out.push_back(static_cast<uint8_t>(v >> 8));
        if (digits == 4) out.push_back(static_cast<uint8_t>(v));
    }
    return out;
}

std::optional<std::array<uint8_t, Cipher::kKeySize>> ParseHexKey(std::string_view hex) {
    // The exact length keeps the index 2 * i + 1 below inside the text.
    if (hex.size() != Cipher::kKeySize * 2) return std::nullopt;
    const auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::array<uint8_t, Cipher::kKeySize> key{};
    for (size_t i = 0; i < key.size(); ++i) {
        const int hi = nibble(hex[2 * i]);
        const int lo = nibble(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        key[i] = static_cast<uint8_t>((hi << 4) | lo);
    }
    return key;
}

// Lets unique_ptr free the context on every early return.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

}  // namespace

std::optional<Cipher> Cipher::FromSettings(std::string_view mode, std::string_view hexKey,
                                           std::string* error) {
    // Decided before the key is looked at, so a malformed key is no error in this mode.
    if (mode == "none") return PassThrough();
    if (mode != "aes-256-gcm") {
        if (error) *error = "unknown cipher \"" + std::string(mode) + "\" (aes-256-gcm or none)";
        return std::nullopt;
    }
    auto cipher = Aes256Gcm(hexKey);
    // The key itself is never echoed into the message.
    if (!cipher && error) *error = "cipher_key must be 64 hexadecimal digits";
    return cipher;
}

std::optional<Cipher> Cipher::Aes256Gcm(std::string_view hexKey) {
    auto key = ParseHexKey(hexKey);
    if (!key) return std::nullopt;
    Cipher cipher(Mode::Aes256Gcm, *key);
    // The Cipher has its own copy by now, so this local one is wiped. OPENSSL_cleanse is used
    // because a compiler may drop a plain memset on memory that is not read again.
    OPENSSL_cleanse(key->data(), key->size());
    return cipher;
}

Cipher Cipher::PassThrough() {
    return Cipher(Mode::None, {});
}

Cipher::~Cipher() {
    OPENSSL_cleanse(key_.data(), key_.size());
}

std::optional<std::string> Cipher::Encrypt(std::string_view plaintext) const {
    if (mode_ == Mode::None) return std::string(plaintext);
    Nonce nonce{};
    // GCM loses its protection when a nonce repeats under one key, so without random bytes there
    // is no body at all.
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) return std::nullopt;
    return EncryptWithNonce(plaintext, nonce);
}

std::optional<std::string> Cipher::EncryptWithNonce(std::string_view plaintext,
                                                    const Nonce& nonce) const {
    if (mode_ == Mode::None) return std::string(plaintext);
    // OpenSSL takes lengths as int. Leaving room for nonce and tag keeps the whole body within
    // INT_MAX too, the limit that Decrypt applies.
    if (plaintext.size() > static_cast<size_t>(INT_MAX) - kNonceSize - kTagSize) {
        return std::nullopt;
    }
    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    // The order matters: choose the cipher, set the nonce length, and only then pass key and
    // nonce, which are read by that length.
    if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                            nullptr) != 1 ||
        EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), nonce.data()) != 1) {
        return std::nullopt;
    }
    // An empty plaintext still makes a body of 12 + 0 + 16 = 28 bytes, since the tag is always
    // present.
    std::vector<uint8_t> body(kNonceSize + plaintext.size() + kTagSize);
    std::copy(nonce.begin(), nonce.end(), body.begin());
    uint8_t* out = body.data() + kNonceSize;
    int written = 0;
    if (!plaintext.empty() &&
        EVP_EncryptUpdate(ctx.get(), out, &written,
                          reinterpret_cast<const unsigned char*>(plaintext.data()),
                          static_cast<int>(plaintext.size())) != 1) {
        return std::nullopt;
    }
    int finalWritten = 0;
    if (EVP_EncryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1 ||
        static_cast<size_t>(written + finalWritten) != plaintext.size()) {
        return std::nullopt;
    }
    // The tag exists only after the final call, so it is fetched here and placed right behind the
    // ciphertext.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            out + plaintext.size()) != 1) {
        return std::nullopt;
    }
    return Base64Encode(body);
}

std::optional<std::string> Cipher::Decrypt(std::string_view body) const {
    if (mode_ == Mode::None) return std::string(body);
    auto bytes = Base64Decode(body);
    // The lower bound keeps the unsigned subtraction below from wrapping; exactly 28 bytes is
    // valid and means an empty plaintext.
    if (!bytes || bytes->size() < kNonceSize + kTagSize ||
        bytes->size() > static_cast<size_t>(INT_MAX)) {
        return std::nullopt;
    }
    const size_t cipherSize = bytes->size() - kNonceSize - kTagSize;
    const uint8_t* nonce = bytes->data();
    const uint8_t* ciphertext = nonce + kNonceSize;
    uint8_t* tag = bytes->data() + kNonceSize + cipherSize;

    CipherContext ctx(EVP_CIPHER_CTX_new());
    if (!ctx) return std::nullopt;
    if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceSize),
                            nullptr) != 1 ||
        EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key_.data(), nonce) != 1) {
        return std::nullopt;
    }
    std::string plaintext(cipherSize, '\0');
    int written = 0;
    if (cipherSize > 0 &&
        EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plaintext.data()), &written,
                          ciphertext, static_cast<int>(cipherSize)) != 1) {
        return std::nullopt;
    }
    // The expected tag has to be set before the final call, which compares it with the computed
    // one.
    if (EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize), tag) !=
        1) {
        return std::nullopt;
    }
    // Final checks the tag: nothing decrypted is handed out unless it authenticates.
    int finalWritten = 0;
    if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plaintext.data()) + written,
                            &finalWritten) != 1 ||
        static_cast<size_t>(written + finalWritten) != cipherSize) {
        // The update step has already written decrypted bytes here before the tag was checked, so
        // they are wiped on failure.
        OPENSSL_cleanse(plaintext.data(), plaintext.size());
        return std::nullopt;
    }
    return plaintext;
}

}  // namespace host
