#pragma once

// Daily tasks (renewed each day) and the main task chain (the current step and a locked preview
// of the next). Progress is read from the player's counters, so every action counts without the
// tasks knowing about it.

#include <cstdint>
#include <string>
#include <vector>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"

namespace server {

namespace task {
inline constexpr int32_t kDaily = 1;
inline constexpr int32_t kMain = 2;

inline constexpr int32_t kOpen = 0;
inline constexpr int32_t kClaimable = 1;
inline constexpr int32_t kClaimed = 2;
}  // namespace task

struct TaskView {
    const TaskDef* def = nullptr;
    int32_t type = task::kDaily;
    int64_t progress = 0;
    int32_t state = task::kOpen;
    bool locked = false;
    double reward_coin = 0;
    std::string title;
};

std::vector<TaskView> DailyTasks(const PlayerState& p, const GameData& g, int64_t now);
// The current main task and the next one (locked); empty once the chain is done.
std::vector<TaskView> MainTasks(const PlayerState& p, const GameData& g);
// Whether some task can be claimed now (the main screen's task mark).
bool AnyTaskClaimable(const PlayerState& p, const GameData& g, int64_t now);

struct TaskPay {
    double coins = 0;
    int32_t energy = 0;
};

// Pays a task whose goal is reached and marks it claimed (a daily task for today, a main task by
// moving the chain on).
Outcome<TaskPay> ClaimTask(PlayerState& p, const GameData& g, int64_t now, int32_t missionId,
                           int32_t missionType);

}  // namespace server
