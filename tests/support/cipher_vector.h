#pragma once

// A fixed known answer for the request-body cipher, shared by the host's and the server's tests:
// both sides must produce and accept exactly these bytes. The key is for tests only.

#include <array>
#include <cstdint>
#include <string_view>

namespace testsupport {

inline constexpr std::string_view kCipherTestKey =
    "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f";

inline constexpr std::array<uint8_t, 12> kCipherTestNonce = {0xf0, 0xe1, 0xd2, 0xc3, 0xb4, 0xa5,
                                                             0x96, 0x87, 0x78, 0x69, 0x5a, 0x4b};

inline constexpr std::string_view kCipherTestPlaintext =
    R"({"version_code":3,"user_id":42,"time":0,"map_id":1})";

// base64(nonce ‖ ciphertext ‖ tag)
inline constexpr std::string_view kCipherTestBody =
    "8OHSw7Sllod4aVpLlPfNgtbg6tbo3oE93ytNwOvXPV1dg9NgZJ+cHGiUPXoZe5jZZ8C+NPzcyu92xc42zcd/"
    "6iKD5P+YeqbTuEM8sIIHBQ==";

// The same key and nonce with an empty plaintext: the nonce and the tag alone.
inline constexpr std::string_view kCipherTestEmptyBody = "8OHSw7Sllod4aVpLauzEKI5b71zsiv/KUs1ZPw==";

}  // namespace testsupport
