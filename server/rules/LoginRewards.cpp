/*
 * Works out which reward a login day brings, whether today's is still due, and pays it into the
 * player state. The preview and the payment share one calculation, so what is shown ahead is what
 * offset 0 pays while the state stays the same. A claim checks the day first, computes the reward,
 * applies it, and only then moves the cycle on.
 */
#include "server/rules/LoginRewards.h"

#include <algorithm>

#include "protocol/tables/LandmarkConfig.h"
#include "server/Clock.h"
#include "server/rules/Boxes.h"
#include "server/rules/Economy.h"
#include "server/rules/Offer.h"

namespace server {

double DayReward::Shown() const {
    if (type == login_reward::kBuild) return build_id;
    if (type == login_reward::kLandmark) return landmark;
    return amount;
}

// The cycle is indexed by claims made, not by calendar days, so a missed day skips nothing. An
// empty cycle gives a coin reward of 0.
DayReward LoginRewardAhead(const PlayerState& p, const GameData& g, int offset) {
    const auto& cycle = g.Tune().login_cycle;
    DayReward r;
    if (cycle.empty()) return r;
    const auto size = static_cast<int64_t>(cycle.size());
    // Adding size before the second % keeps negative offsets in range: 0 claims, offset -1 and
    // size 7 give 6.
    const int64_t position = ((static_cast<int64_t>(p.login_days) + offset) % size + size) % size;
    const LoginRewardDay& day = cycle[static_cast<size_t>(position)];
    r.type = day.type;
    if (r.type == login_reward::kLandmark) {
        for (const int32_t id :
             {config::LandmarkConfig::kDoubleIncome, config::LandmarkConfig::kUpgradeLand}) {
            if (!p.HasLandmark(id) && g.Landmark(id) != nullptr) {
                r.landmark = id;
                break;
            }
        }
        if (r.landmark == 0) r.type = login_reward::kBuild;  // both owned: a building instead
    }
    switch (r.type) {
        case login_reward::kCoin:
            r.amount = RewardCoins(p, g, day.value);
            break;
        case login_reward::kPower:
            r.amount = day.value;
            break;
        case login_reward::kBuild: {
            const int32_t above = static_cast<int32_t>(day.value);
            // Never above the highest level reached: with max_level 10 and a gap of 3 the offer is
            // 7, so a value of 1 gives level 8.
            const int32_t level = std::min(OfferLevel(p, g) + above, std::max(p.max_level, 1));
            r.build_id = g.BuildingOfLevel(level).id;
            break;
        }
        default:
            break;
    }
    return r;
}

bool LoginRewardDue(const PlayerState& p, int64_t now) {
    return p.login_claimed_day != DayOf(now);
}

LoginPay ReceiveLoginReward(PlayerState& p, const GameData& g, int64_t now, bool isDouble,
                            Random& rng) {
    LoginPay pay;
    if (!LoginRewardDue(p, now)) {
        pay.success = 2;
        return pay;
    }
    pay.reward = LoginRewardAhead(p, g, 0);
    // A reference, so doubling or swapping the reward below also shows in the returned pay.
    DayReward& r = pay.reward;
    const double factor = isDouble ? 2 : 1;
    switch (r.type) {
        case login_reward::kCoin:
            r.amount *= factor;
            p.coins += r.amount;
            break;
        case login_reward::kPower:
            r.amount *= factor;
            GainEnergy(p, g, static_cast<int32_t>(r.amount));
            break;
        case login_reward::kBuild:
            pay.box_index = DropBox(p, cell::kUltraBox, r.build_id, rng);
            if (!pay.box_index) {
                // A full board takes the building's worth in coins rather than losing it.
                r.type = login_reward::kCoin;
                r.amount = PriceOf(p, g, r.build_id) * 2;
                p.coins += r.amount;
            }
            break;
        case login_reward::kLandmark:
            p.landmarks.push_back(r.landmark);
            break;
        default:
            break;
    }
    // Must follow the payout, since the reward is looked up by this count.
    ++p.login_days;
    p.login_claimed_day = DayOf(now);
    return pay;
}

}  // namespace server
