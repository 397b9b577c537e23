/*
 * Prices a span of time from stored timestamps. Settle adds up income through IncomeBetween, which
 * cuts the span wherever IncomeRate can change, and only afterwards clears the effects that ran
 * out, because the sum still needs their end times. The energy functions share energy_step_at: the
 * time of the next refill step, or 0 while none is pending.
 */
#include "server/rules/Economy.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "protocol/tables/GiftRainConfig.h"
#include "protocol/tables/LandmarkConfig.h"

namespace server {

namespace {

// A raided building counts again from status_until on, even before its status is reset, so a span
// can reach past the raid's end.
bool Earns(const Cell& c, int64_t t) {
    return cell::IsBuilding(c.build_id) && (c.status == status::kNormal || c.status_until <= t);
}

double CellRate(const Cell& c, const GameData& g) {
    const config::BuildConfig* b = g.Building(c.build_id);
    if (b == nullptr) return 0;
    return b->produce_coin_amount * (1.0 + c.add_percent / 100.0);
}

// Gives 1, which leaves income unchanged, when the landmark is not owned, has no row or has a
// parameter of 1 or less.
int32_t DoublingFactor(const PlayerState& p, const GameData& g) {
    if (!p.HasLandmark(config::LandmarkConfig::kDoubleIncome)) return 1;
    const config::LandmarkConfig* m = g.Landmark(config::LandmarkConfig::kDoubleIncome);
    return m != nullptr && m->parameter > 1 ? m->parameter : 1;
}

bool CoinRainAt(const PlayerState& p, int64_t t) {
    return p.rain_id == config::GiftRainConfig::kCoinRainId && p.rain_started <= t &&
           t < p.rain_until;
}

}  // namespace

double IncomeRate(const PlayerState& p, const GameData& g, int64_t t) {
    double rate = 0;
    for (const Cell& c : p.cells) {
        if (Earns(c, t)) rate += CellRate(c, g);
    }
    if (p.double_until > t) rate *= DoublingFactor(p, g);
    if (CoinRainAt(p, t)) rate *= g.Tune().income.coin_rain_factor;
    // polluted_percent is the share that remains: a rate of 200 at 80 percent becomes 160.
    if (p.rubbish_producer > 0 && p.rubbish_until > t) {
        rate *= g.Tune().income.polluted_percent / 100.0;
    }
    return rate;
}

double IncomeBetween(const PlayerState& p, const GameData& g, int64_t from, int64_t to) {
    if (to <= from) return 0;
    // The rate only changes where something ends or starts; between two such points it is flat.
    std::vector<int64_t> points{from, to};
    const auto add = [&](int64_t t) {
        if (t > from && t < to) points.push_back(t);
    };
    for (const Cell& c : p.cells) {
        if (c.status != status::kNormal) add(c.status_until);
    }
    // Doubling and pollution store no start, so they count from the beginning of the span; the
    // time before they begin must be settled first.
    add(p.double_until);
    add(p.rain_started);
    add(p.rain_until);
    add(p.rubbish_until);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    double coins = 0;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        // The rate at a segment's left edge holds up to the next point. From 100 to 200, with a
        // rate of 20 falling to 10 at 150, this gives 1000 + 500.
        coins += IncomeRate(p, g, points[i]) * static_cast<double>(points[i + 1] - points[i]);
    }
    return coins;
}

double RewardCoins(const PlayerState& p, const GameData& g, double seconds) {
    double rate = 0;
    for (const Cell& c : p.cells) {
        if (cell::IsBuilding(c.build_id)) rate += CellRate(c, g);
    }
    return RoundCoins(std::max(g.Tune().income.min_reward_coins, rate * seconds));
}

double RoundCoins(double coins) {
    return coins > 0 ? std::round(coins) : 0;
}

Settlement Settle(PlayerState& p, const GameData& g, int64_t now, bool byOwner) {
    Settlement result;
    const IncomeTuning& tune = g.Tune().income;
    if (now > p.income_at) {
        // Income up to offline_time after the owner's last request is theirs as earned; past
        // that they were away, and it is set aside, at the offline rate, up to the cap.
        const int64_t onlineEnd = p.last_seen + g.Tune().client.offline_time;
        // With income_at and last_seen at 1000, offline_time 300 and now 2000, the split is 1300:
        // 300 seconds are paid, 700 go to the offline part.
        const int64_t split = std::clamp(onlineEnd, p.income_at, now);
        result.coins = IncomeBetween(p, g, p.income_at, split);
        if (split < now) {
            // offline_seconds adds up over all settlements of one absence, so they share the cap.
            // Time beyond it earns nothing, as income_at still moves to now.
            const int64_t room = std::max<int64_t>(0, tune.offline_cap_seconds - p.offline_seconds);
            const int64_t end = split + std::min(room, now - split);
            result.offline = IncomeBetween(p, g, split, end) * tune.offline_rate;
            p.offline_seconds += end - split;
        }
        p.coins += result.coins;
        p.offline_coin += result.offline;
        p.income_at = now;
    }
    // Has to follow the income step, which reads the old last_seen and offline_seconds. A return
    // after a long absence makes the full cap available again.
    if (byOwner) {
        if (now - p.last_seen > g.Tune().client.offline_time) p.offline_seconds = 0;
        p.last_seen = std::max(p.last_seen, now);
    }

    for (Cell& c : p.cells) {
        if (c.status != status::kNormal && c.status_until <= now) {
            c.status = status::kNormal;
            c.status_until = 0;
        }
    }
    if (p.rubbish_producer > 0 && p.rubbish_until <= now) {
        p.rubbish_producer = 0;
        p.rubbish_until = 0;
    }
    if (p.double_until != 0 && p.double_until <= now) {
        p.double_until = 0;
        p.double_total = 0;
    }
    RefillEnergy(p, g, now);
    return result;
}

void RefillEnergy(PlayerState& p, const GameData& g, int64_t now) {
    const EnergyTuning& tune = g.Tune().energy;
    if (p.energy >= tune.max_energy) {
        p.energy_step_at = 0;
        return;
    }
    if (p.energy_step_at == 0) p.energy_step_at = now + tune.step_seconds;
    // Steps count from the last due time, not from now, so a partly elapsed one is kept: due at
    // 1000, 60 seconds apart, now 1130 gives up to three steps, the next at 1180.
    while (p.energy < tune.max_energy && p.energy_step_at <= now) {
        p.energy = std::min(tune.max_energy, p.energy + tune.step);
        p.energy_step_at += tune.step_seconds;
    }
    if (p.energy >= tune.max_energy) p.energy_step_at = 0;
}

// A negative amount is refused because it would add energy. Spending does not push back a refill
// clock already running.
bool SpendEnergy(PlayerState& p, const GameData& g, int32_t amount, int64_t now) {
    if (amount < 0 || p.energy < amount) return false;
    p.energy -= amount;
    if (p.energy < g.Tune().energy.max_energy && p.energy_step_at == 0) {
        p.energy_step_at = now + g.Tune().energy.step_seconds;
    }
    return true;
}

void GainEnergy(PlayerState& p, const GameData& g, int32_t amount) {
    if (amount > 0) p.energy += amount;
    if (p.energy >= g.Tune().energy.max_energy) p.energy_step_at = 0;
}

int32_t EnergyCd(const PlayerState& p, int64_t now) {
    if (p.energy_step_at == 0) return -1;
    return static_cast<int32_t>(std::max<int64_t>(0, p.energy_step_at - now));
}

}  // namespace server
