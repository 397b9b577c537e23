#pragma once

// The daily login reward: one reward a day, walking a cycle of coins, energy, building boxes and
// a landmark (Tuning::login_cycle). Coins and energy may be taken doubled by video.

#include <cstdint>
#include <optional>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"

namespace server {

namespace login_reward {
inline constexpr int32_t kCoin = 1;
inline constexpr int32_t kPower = 2;
inline constexpr int32_t kBuild = 3;
inline constexpr int32_t kLandmark = 4;
}  // namespace login_reward

struct DayReward {
    int32_t type = login_reward::kCoin;
    double amount = 0;     // coins or energy
    int32_t build_id = 0;  // the building of a box reward
    int32_t landmark = 0;  // the landmark of a landmark reward
    // What the client shows as `login_reward`: the amount, or the id of the picture to show.
    double Shown() const;
};

// The reward of the day `offset` days after the next one to receive (0 = today's).
DayReward LoginRewardAhead(const PlayerState& p, const GameData& g, int offset);
bool LoginRewardDue(const PlayerState& p, int64_t now);

struct LoginPay {
    int32_t success = 1;  // 1 received, 2 already received today
    DayReward reward;
    std::optional<int> box_index;  // where a building box dropped
};

LoginPay ReceiveLoginReward(PlayerState& p, const GameData& g, int64_t now, bool isDouble,
                            Random& rng);

}  // namespace server
