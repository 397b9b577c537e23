/*
 * Runs the timed income doubling and the challenge that raises the bonus of golden cells. Doubling
 * and NextUpgradeStep only read: they work out what is left from the landmark's row, the tuning
 * and the counters, and the functions that change the player check against them or the player's
 * own fields. A challenge is under way while upgrade_land_id is not 0, from opening to winning.
 * Income must be settled before a doubling starts or a win raises a cell's rate.
 */
#include "server/rules/Landmarks.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "protocol/tables/LandmarkConfig.h"
#include "server/Clock.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"

namespace server {

namespace {

using config::LandmarkConfig;

// The table's text fields hold whole numbers.
int32_t TextNumber(const std::string& text, int32_t fallback) {
    // Reads the leading digits, so "12x" gives 12; empty text, a leading space or a number too
    // large gives the fallback.
    int32_t value = fallback;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() ? value : fallback;
}

const LandmarkConfig* Owned(const PlayerState& p, const GameData& g, int32_t id) {
    return p.HasLandmark(id) ? g.Landmark(id) : nullptr;
}

}  // namespace

DoublingState Doubling(const PlayerState& p, const GameData& g, int64_t now) {
    DoublingState s;
    const LandmarkConfig* m = g.Landmark(LandmarkConfig::kDoubleIncome);
    if (m == nullptr) return s;
    const int32_t daily = std::max(0, TextNumber(m->daily_times, 3));
    const int64_t day = DayOf(now);
    const auto ads = static_cast<int32_t>(counters::GetDaily(p, counters::kDayDoubleAds, day));
    const auto energy =
        static_cast<int32_t>(counters::GetDaily(p, counters::kDayDoubleEnergy, day));
    // Each way has the full daily number: with 3 a day, 1 ad and 2 energy uses leave 2 and 1, and
    // 3 of 6 are used.
    s.ad_left = std::max(0, daily - ads);
    s.energy_left = std::max(0, daily - energy);
    s.used_today = ads + energy;
    s.daily_total = daily * 2;
    s.remain_seconds = static_cast<int32_t>(std::max<int64_t>(0, p.double_until - now));
    // double_total may outlive its run until Settle clears it, so it counts only while time
    // remains.
    s.total_seconds = s.remain_seconds > 0 ? static_cast<int32_t>(p.double_total) : 0;
    s.multiple = std::max(1, m->parameter);
    s.add_seconds = g.Tune().landmark.double_add_seconds;
    s.energy_cost = std::max(0, TextNumber(m->function_cost, 10));
    return s;
}

// Every check comes before the first change, so a refusal costs neither energy nor a daily use.
Outcome<DoublingState> ActivateDoubling(PlayerState& p, const GameData& g, int64_t now,
                                        int32_t startType) {
    if (Owned(p, g, LandmarkConfig::kDoubleIncome) == nullptr) {
        return Refuse(ErrorCode::NotAvailable, "Your town has no academy yet.");
    }
    const DoublingState before = Doubling(p, g, now);
    const int64_t day = DayOf(now);
    if (startType == 0) {
        if (before.ad_left <= 0) {
            return Refuse(ErrorCode::DailyLimit, "No more free activations today, Mayor.");
        }
    } else if (startType == 1) {
        if (before.energy_left <= 0) {
            return Refuse(ErrorCode::DailyLimit, "No more activations with energy today, Mayor.");
        }
        if (p.energy < before.energy_cost) {
            return Refuse(ErrorCode::NotEnoughEnergy, "Not enough energy to activate the academy.");
        }
    } else {
        return Refuse(ErrorCode::BadArgument, "Unknown way to activate the academy.");
    }

    const LandmarkTuning& tune = g.Tune().landmark;
    const int64_t from = std::max(now, p.double_until);
    // Time is added to a run still going, up to double_max_seconds from now. With now 1000, an end
    // at 1600, 1800 to add and a maximum of 2000, the end becomes 3000, a gain of 1400.
    const int64_t until = std::min(from + tune.double_add_seconds, now + tune.double_max_seconds);
    if (until <= from) {
        return Refuse(ErrorCode::NotAvailable, "The academy is running as long as it can.");
    }
    if (startType == 0) {
        counters::AddDaily(p, counters::kDayDoubleAds, day, 1);
    } else {
        // The result needs no test: the balance was compared above and Doubling never gives a cost
        // below 0.
        SpendEnergy(p, g, before.energy_cost, now);
        counters::Add(p, counters::kEnergyUsed, before.energy_cost);
        counters::AddDaily(p, counters::kDayDoubleEnergy, day, 1);
    }
    // Reads the old end, so it must come before double_until is set. A run still going keeps its
    // total, a finished one starts again from 0.
    p.double_total = (p.double_until > now ? p.double_total : 0) + (until - from);
    p.double_until = until;
    counters::AddDaily(p, counters::kDayAcademy, day, 1);
    return Doubling(p, g, now);
}

UpgradeStep NextUpgradeStep(const PlayerState& p, const GameData& g, int64_t now) {
    UpgradeStep step;
    const LandmarkConfig* m = Owned(p, g, LandmarkConfig::kUpgradeLand);
    if (m == nullptr) return step;
    const int32_t daily = std::max(0, TextNumber(m->daily_times, 5));
    const auto done =
        static_cast<int32_t>(counters::GetDaily(p, counters::kDayUpgradeSteps, DayOf(now)));
    const LandmarkTuning& tune = g.Tune().landmark;

    // Golden cells in their golden order; the first with steps left is next.
    std::vector<std::pair<int32_t, int>> golden;
    for (int i = 0; i < kBoardCells; ++i) {
        const config::LandConfig* gold = g.GoldLand(i);
        if (gold != nullptr && p.cells[static_cast<size_t>(i)].land_id == gold->id) {
            golden.emplace_back(gold->golden_land_order, i);
        }
    }
    // Equal orders fall back to the board index, so ties have a fixed order.
    std::sort(golden.begin(), golden.end());
    for (const auto& [order, index] : golden) {
        const auto steps = static_cast<int32_t>(counters::Get(p, counters::UpgradeSteps(index)));
        // One cell takes all its steps before the next gets any.
        if (steps >= tune.upgrade_steps_per_land) continue;
        const Cell& c = p.cells[static_cast<size_t>(index)];
        step.index = index;
        step.land_id = c.land_id;
        step.add_percent = std::max(1, m->parameter);
        step.percent = c.add_percent + step.add_percent;
        // With 10 taps, 2 more per step and 3 steps taken, 16 are needed.
        step.play_total = tune.upgrade_taps + tune.upgrade_taps_per_step * steps;
        // The step is filled in even when this is 0, so callers must check it.
        step.remain_num = std::max(0, daily - done);
        break;
    }
    return step;
}

Outcome<UpgradeStep> OpenUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now) {
    if (Owned(p, g, LandmarkConfig::kUpgradeLand) == nullptr) {
        return Refuse(ErrorCode::NotAvailable, "Your town has no land laboratory yet.");
    }
    const UpgradeStep step = NextUpgradeStep(p, g, now);
    if (step.land_id < 0) {
        return Refuse(ErrorCode::NotAvailable, "No golden land can be upgraded now.");
    }
    if (step.remain_num <= 0) {
        return Refuse(ErrorCode::DailyLimit, "No more land upgrades today, Mayor.");
    }
    p.upgrade_land_id = step.land_id;
    p.upgrade_opened_at = now;
    p.upgrade_reborns = 0;
    return step;
}

Outcome<UpgradeStep> WinUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now) {
    const UpgradeStep step = NextUpgradeStep(p, g, now);
    // The step is worked out anew and must still name the opened land. That match also makes
    // step.index a real cell, as opening refuses a land_id below 0.
    if (p.upgrade_land_id == 0 || step.land_id != p.upgrade_land_id || step.remain_num <= 0) {
        return Refuse(ErrorCode::NothingToClaim, "There is no land upgrade under way.");
    }
    if (now - p.upgrade_opened_at < g.Tune().landmark.min_challenge_seconds) {
        return Refuse(ErrorCode::BadArgument, "The challenge has not even started yet.");
    }
    Cell& c = p.cells[static_cast<size_t>(step.index)];
    c.add_percent = step.percent;
    // The cell's own count raises the taps and finally passes the turn to the next cell; the daily
    // one lowers remain_num. The answer below needs both.
    counters::Add(p, counters::UpgradeSteps(step.index), 1);
    counters::AddDaily(p, counters::kDayUpgradeSteps, DayOf(now), 1);
    // Cleared so that a second win for the same opening is refused.
    p.upgrade_land_id = 0;
    p.upgrade_reborns = 0;
    return NextUpgradeStep(p, g, now);
}

Outcome<std::monostate> ContinueUpgradeChallenge(PlayerState& p, const GameData& g, int64_t now) {
    if (p.upgrade_land_id == 0) {
        return Refuse(ErrorCode::NothingToClaim, "There is no land upgrade under way.");
    }
    if (p.upgrade_reborns >= g.Tune().landmark.reborn_power_count) {
        return Refuse(ErrorCode::DailyLimit, "No more continues for this challenge.");
    }
    const int32_t cost = g.Tune().energy.reborn_cost;
    // SpendEnergy changes nothing when it refuses, so a continue is counted only once paid.
    if (!SpendEnergy(p, g, cost, now)) {
        return Refuse(ErrorCode::NotEnoughEnergy, "Not enough energy to continue.");
    }
    counters::Add(p, counters::kEnergyUsed, cost);
    ++p.upgrade_reborns;
    return std::monostate{};
}

}  // namespace server
