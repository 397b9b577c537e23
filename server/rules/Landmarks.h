#pragma once

// The two landmarks. The income landmark doubles production for a while, started by video or
// with energy within daily counts (its table row: `parameter` the factor, `function_cost` the
// energy, `daily_times` the activations of each kind per day). The land-upgrade landmark runs a
// tapping challenge that raises a golden cell's bonus one step (`parameter` percent per step,
// `daily_times` steps per day).

#include <cstdint>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"

namespace server {

struct DoublingState {
    int32_t ad_left = 0;
    int32_t energy_left = 0;
    int32_t used_today = 0;
    int32_t daily_total = 0;
    int32_t total_seconds = 0;
    int32_t remain_seconds = 0;
    int32_t multiple = 1;
    int32_t add_seconds = 0;
    int32_t energy_cost = 0;
};

DoublingState Doubling(const PlayerState& p, const GameData& g, int64_t now);
// start_type 0 by video, 1 by energy.
Outcome<DoublingState> ActivateDoubling(PlayerState& p, const GameData& g, int64_t now,
                                        int32_t startType);

struct UpgradeStep {
    int32_t land_id = -1;  // −1: no golden cell left to upgrade
    int32_t percent = 0;   // the cell's bonus after this step
    int32_t add_percent = 0;
    int32_t play_total = 0;  // taps to win
    int32_t remain_num = 0;  // steps left today
    int index = -1;
};

UpgradeStep NextUpgradeStep(const PlayerState& p, const GameData& g, int64_t now);
Outcome<UpgradeStep> OpenUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now);
// Applies the open challenge's step and answers the next one.
Outcome<UpgradeStep> WinUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now);
// A continue of the open challenge paid with energy.
Outcome<std::monostate> ContinueUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now);

}  // namespace server
