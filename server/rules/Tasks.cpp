/*
 * Turns the task definitions and the player's counters into task views, and pays claims from those
 * same views. The views are rebuilt on every call and not stored, so the task mark and a claim
 * judge a task by the same rules. Only ClaimTask changes the player: it adds the reward, then
 * records the claim in a counter for that day or moves the main chain on by one step, which the
 * next view picks up.
 */
#include "server/rules/Tasks.h"

#include <algorithm>
#include <string_view>

#include "server/Clock.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Progression.h"

namespace server {

namespace {

constexpr std::string_view kCompleteAll = "CompleteAllDailyTasks";

// Counts tasks whose reward was collected, not those merely finished. The task that asks for all
// the others is left out, so it cannot count itself; by default the other seven must be claimed
// before its goal of 7 is reached.
int64_t ClaimedDailyCount(const PlayerState& p, const GameData& g, int64_t day) {
    int64_t n = 0;
    for (const TaskDef& t : g.Tune().daily_tasks) {
        if (t.kind != kCompleteAll) n += counters::GetDaily(p, counters::DayTaskClaimed(t.id), day);
    }
    return n;
}

// Picks the day's counter for the task's kind. An unknown kind reports 0, so with a goal above 0
// it stays open and cannot be claimed.
int64_t DailyProgress(const PlayerState& p, const GameData& g, const TaskDef& t, int64_t day) {
    std::string_view counter;
    if (t.kind == "Merge")
        counter = counters::kDayMerges;
    else if (t.kind == "BuyBuilding")
        counter = counters::kDayBuys;
    else if (t.kind == "PlaySlots")
        counter = counters::kDaySpins;
    else if (t.kind == "DelectBuildings")
        counter = counters::kDaySales;
    else if (t.kind == "Watch")
        counter = counters::kDayVideos;
    else if (t.kind == "Plane")
        counter = counters::kDayRains;
    else if (t.kind == "ActiveAcademy")
        counter = counters::kDayAcademy;
    else if (t.kind == kCompleteAll)
        return ClaimedDailyCount(p, g, day);
    else
        return 0;
    return counters::GetDaily(p, counter, day);
}

int64_t MainProgress(const PlayerState& p, const GameData& g, const TaskDef& t) {
    if (t.kind == "BuildingLevel") return p.max_level;
    // This is a running total, unlike the daily counter for the same kind, so earlier merges
    // count: after the step for 20 merges, the step for 100 needs at most 80 more.
    if (t.kind == "Merge") return counters::Get(p, counters::kMerges);
    if (t.kind == "UseEnergy") return counters::Get(p, counters::kEnergyUsed);
    if (t.kind == "LoginDays") return p.login_days;
    if (t.kind == "UnlockLand") return UnlockedLandCount(p, g);
    if (t.kind == "GiftRain") return counters::Get(p, counters::kGiftRains);
    return 0;
}

std::string Title(const TaskDef& t) {
    const std::string n = std::to_string(t.goal);
    if (t.kind == "Merge") return "Merge buildings " + n + " times";
    if (t.kind == "BuyBuilding") return "Buy " + n + " buildings";
    if (t.kind == "PlaySlots") return "Spin the slot machine " + n + " times";
    if (t.kind == "DelectBuildings") return "Sell " + n + " buildings";
    if (t.kind == "Watch") return "Watch " + n + " videos";
    if (t.kind == "Plane") return "Start " + n + " gift rains";
    if (t.kind == "ActiveAcademy") return "Activate the academy " + n + " times";
    if (t.kind == kCompleteAll) return "Complete " + n + " daily tasks";
    if (t.kind == "BuildingLevel") return "Reach building level " + n;
    if (t.kind == "UseEnergy") return "Use " + n + " energy";
    if (t.kind == "LoginDays") return "Log in on " + n + " days";
    if (t.kind == "UnlockLand") return "Unlock " + n + " lands";
    if (t.kind == "GiftRain") return "Enjoy " + n + " gift rains";
    // An unknown kind is shown by its raw name.
    return t.kind;
}

TaskView View(const PlayerState& p, const GameData& g, const TaskDef& t, int32_t type,
              int64_t progress, bool claimed) {
    TaskView v;
    // Keeps a pointer to the definition, not a copy, so the tuning lists must outlive the view and
    // stay unchanged.
    v.def = &t;
    v.type = type;
    // Progress is capped for display: 12 merges towards a goal of 10 show as 10.
    v.progress = std::min<int64_t>(progress, t.goal);
    v.state = claimed ? task::kClaimed : progress >= t.goal ? task::kClaimable : task::kOpen;
    // A task pays energy or coins, not both; energy takes precedence when a definition sets the
    // two.
    v.reward_coin =
        t.reward_energy > 0 || t.reward_seconds <= 0 ? 0 : RewardCoins(p, g, t.reward_seconds);
    v.title = Title(t);
    return v;
}

}  // namespace

std::vector<TaskView> DailyTasks(const PlayerState& p, const GameData& g, int64_t now) {
    const int64_t day = DayOf(now);
    std::vector<TaskView> views;
    for (const TaskDef& t : g.Tune().daily_tasks) {
        const bool claimed = counters::GetDaily(p, counters::DayTaskClaimed(t.id), day) > 0;
        views.push_back(View(p, g, t, task::kDaily, DailyProgress(p, g, t, day), claimed));
    }
    return views;
}

std::vector<TaskView> MainTasks(const PlayerState& p, const GameData& g) {
    const auto& chain = g.Tune().main_tasks;
    // The counter is the index of the current step. A negative value is raised to 0 first, since
    // converting it to size_t would give a huge index.
    const auto at =
        static_cast<size_t>(std::max<int64_t>(0, counters::Get(p, counters::kMainTask)));
    std::vector<TaskView> views;
    // Shows at most two steps. With 20 steps, index 19 gives just the last one and index 20 gives
    // an empty list.
    for (size_t i = at; i < chain.size() && i < at + 2; ++i) {
        // Never marked as claimed, because claiming moves the index past the step and it drops out
        // of the list.
        TaskView v = View(p, g, chain[i], task::kMain, MainProgress(p, g, chain[i]), false);
        v.locked = i > at;
        views.push_back(std::move(v));
    }
    return views;
}

bool AnyTaskClaimable(const PlayerState& p, const GameData& g, int64_t now) {
    for (const TaskView& v : DailyTasks(p, g, now)) {
        if (v.state == task::kClaimable) return true;
    }
    for (const TaskView& v : MainTasks(p, g)) {
        // The preview step may have reached its goal already, but it can't be claimed until the
        // step before it is.
        if (!v.locked && v.state == task::kClaimable) return true;
    }
    return false;
}

Outcome<TaskPay> ClaimTask(PlayerState& p, const GameData& g, int64_t now, int32_t missionId,
                           int32_t missionType) {
    std::vector<TaskView> views;
    if (missionType == task::kDaily) {
        views = DailyTasks(p, g, now);
    } else if (missionType == task::kMain) {
        views = MainTasks(p, g);
    } else {
        return Refuse(ErrorCode::BadArgument, "Unknown kind of task.");
    }
    const auto it = std::find_if(views.begin(), views.end(), [&](const TaskView& v) {
        // A locked preview counts as not found, which keeps the main chain in order.
        return v.def->id == missionId && !v.locked;
    });
    if (it == views.end()) return Refuse(ErrorCode::NothingToClaim, "That task is not open.");
    if (it->state == task::kClaimed) {
        return Refuse(ErrorCode::ClaimUsed, "That task's reward was collected already.");
    }
    if (it->state != task::kClaimable) {
        return Refuse(ErrorCode::NothingToClaim, "That task is not finished yet.");
    }

    // All refusals lie above this point, so a refused claim changes nothing and a claim that gets
    // here is paid and recorded in full.
    TaskPay pay;
    pay.energy = std::max(0, it->def->reward_energy);
    pay.coins = pay.energy > 0 ? 0 : it->reward_coin;
    p.coins += pay.coins;
    GainEnergy(p, g, pay.energy);
    if (missionType == task::kDaily) {
        // Uses the same time as the views above, so the claim is recorded under the day that was
        // checked. A second claim that day then finds the task claimed.
        counters::AddDaily(p, counters::DayTaskClaimed(missionId), DayOf(now), 1);
    } else {
        counters::Add(p, counters::kMainTask, 1);
    }
    return pay;
}

}  // namespace server
