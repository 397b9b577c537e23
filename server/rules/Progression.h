#pragma once

// New building levels. Whenever a building appears on the board (bought, merged, unboxed) the
// town may reach a new highest level: the levels passed unlock land, turn cells golden and grant
// landmarks (their `unlock_land`), the player gets energy, and a reward waits to be claimed.

#include <cstdint>
#include <optional>
#include <vector>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"

namespace server {

struct LevelUp {
    int32_t build_id = 0;   // the new highest building
    int32_t old_level = 0;  // the highest level before
    double reward_coin = 0;
    int32_t multiple = 1;            // 2 when the reward may be taken doubled by video
    std::vector<int32_t> landmarks;  // landmarks gained on the way
};

// Records a building that now stands on the board. Nothing when its level is not new, or is
// level 1 (the first building, which every town gets).
std::optional<LevelUp> ReachBuilding(PlayerState& p, const GameData& g, int32_t buildId,
                                     int64_t now);

// Whether the reward of reaching this level may be doubled: above the limit, every n-th level
// (n −1: every level; n 0: never).
bool RewardMayDouble(const GameData& g, int32_t level);

// Cells open beyond the ones every town starts with (the "unlock land" tasks).
int32_t UnlockedLandCount(const PlayerState& p, const GameData& g);

}  // namespace server
