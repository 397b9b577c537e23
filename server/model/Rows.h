#pragma once

// The other things the server stores besides the players: single-use reward claims, messages,
// the notices a ping delivers, and the summary of a mayor used by lists and rankings.

#include <cstdint>
#include <string>

namespace server {

// What a claim token pays for.
enum class ClaimKind : int32_t {
    NewLevel = 1,      // the reward of a newly reached building level (ref: the building id)
    SlotWin = 2,       // a slot win of coins or energy (ref: the reward type)
    Interstitial = 3,  // the coins for watching an interstitial after a purchase or merge
};

struct Claim {
    std::string token_hash;  // the token itself is only ever in the answer that issued it
    int32_t user_id = 0;
    ClaimKind kind = ClaimKind::NewLevel;
    double amount = 0;
    int32_t multiple = 1;  // the factor a doubled claim pays
    int32_t ref = 0;
    int64_t created_at = 0;
};

// message_type_id of the protocol.
namespace message {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kSteal = 1;
inline constexpr int32_t kRob = 2;
inline constexpr int32_t kDefense = 3;
inline constexpr int32_t kThrowGarbage = 4;
inline constexpr int32_t kClean = 5;
inline constexpr int32_t kCure = 6;
}  // namespace message

struct MessageRow {
    int32_t id = 0;
    int32_t user_id = 0;
    int32_t type = message::kNone;
    std::string content;
    int32_t other_id = 0;
    int64_t created_at = 0;
    bool read = false;
};

// interact_type of the protocol.
namespace interact {
inline constexpr int32_t kTrouble = 0;
inline constexpr int32_t kClear = 1;
inline constexpr int32_t kHeal = 2;
}  // namespace interact

// Something another mayor did to a town, waiting for the owner's next ping.
struct Notice {
    int32_t id = 0;
    int32_t user_id = 0;
    int32_t type = interact::kTrouble;
    int32_t other_id = 0;
    int32_t land_id = 0;  // the healed cell's land
    int64_t created_at = 0;
};

// A mayor as lists and rankings show one.
struct PlayerSummary {
    int32_t id = 0;
    int32_t kind = 0;
    std::string nick_name;
    std::string avatar;
    int32_t gender = 0;
    int32_t max_build_id = 0;
    int32_t max_level = 0;
    int64_t max_level_at = 0;
    int32_t rubbish_producer = 0;
    int64_t rubbish_until = 0;  // the pollution washes away then

    // Who polluted the town at `now` (0: clean), as a visit then finds it.
    int32_t PollutedBy(int64_t now) const { return rubbish_until > now ? rubbish_producer : 0; }
};

}  // namespace server
