#pragma once

// The slot machine: a spin's outcome drawn by weight from six reward types, and the three reel
// symbols that show it. Symbols (the reel pictures): 1 coin, 2 coin stack, 3 coin sack (coin wins,
// small to big), 4 energy bolt, 5 double bolt (energy wins), 9 steal, 10 shield, 11 rob; a spin
// that wins nothing shows three symbols that are not all alike (6 chest, 7 gem and 8 star only
// ever appear there).

#include <array>
#include <cstdint>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"

namespace server {

namespace slot {
inline constexpr int32_t kNone = 0;
inline constexpr int32_t kCoin = 1;
inline constexpr int32_t kPower = 2;
inline constexpr int32_t kSteal = 3;
inline constexpr int32_t kShield = 4;
inline constexpr int32_t kRob = 5;

inline constexpr int32_t kStealSymbol = 9;
inline constexpr int32_t kShieldSymbol = 10;
inline constexpr int32_t kRobSymbol = 11;
inline constexpr int32_t kLastSymbol = 11;
}  // namespace slot

struct Spin {
    int32_t reward_type = slot::kNone;
    std::array<int32_t, 3> symbols{};
    double reward = 0;     // coins or energy; the shield count after a shield win
    int32_t multiple = 1;  // 2 when the win may be taken doubled by video
};

// Draws one spin for the player. `raidTargetExists` says whether another town can be raided;
// without one, and at the shield limit, those outcomes pay coins instead. Changes nothing.
Spin DrawSpin(const PlayerState& p, const GameData& g, int64_t now, bool raidTargetExists,
              Random& rng);

}  // namespace server
