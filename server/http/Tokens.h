#pragma once

// Secrets the server hands out: login tokens and single-use reward tokens, drawn from the
// system's cryptographic random source. Only their SHA-256 is ever stored, so a copy of the
// database holds nothing that logs in or claims a reward.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server {

// `bytes` random bytes as lower-case hex. Throws std::runtime_error when the random source fails
// (nothing may be issued then).
std::string RandomHex(size_t bytes);

// Lower-case hex SHA-256 of a token.
std::string HashToken(std::string_view token);

// A seed for the game's dice, from the same source.
uint64_t RandomSeed();

inline constexpr size_t kLoginTokenBytes = 32;
inline constexpr size_t kClaimTokenBytes = 16;

}  // namespace server
