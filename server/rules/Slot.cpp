/*
 * Draws one slot spin. A weighted draw picks the reward type, two checks turn raids without a
 * target and shields over the limit into coin wins, and a switch then fills in the reward, the
 * symbols and the doubling. The player is only read, so paying the win and counting the spin are
 * left to the caller.
 */
#include "server/rules/Slot.h"

#include <algorithm>

#include "server/Clock.h"
#include "server/rules/Counters.h"
#include "server/rules/Economy.h"
#include "server/rules/Offer.h"

namespace server {

namespace {

constexpr std::array<int32_t, 3> kCoinSymbols = {1, 2, 3};
// Indexed by tier like the symbols and multiples beside it, so the three arrays must stay in the
// same order.
constexpr std::array<int32_t, 3> kCoinTierWeights = {60, 30, 10};
constexpr std::array<double, 3> kCoinOfferMultiples = {1, 2, 4};  // a win buys at least this many
constexpr std::array<int32_t, 2> kEnergySymbols = {4, 5};
constexpr std::array<int32_t, 2> kEnergyTierWeights = {70, 30};

std::array<int32_t, 3> Three(int32_t symbol) {
    return {symbol, symbol, symbol};
}

// Three symbols that do not all match.
std::array<int32_t, 3> Mixed(Random& rng) {
    std::array<int32_t, 3> s{};
    for (int32_t& v : s) v = rng.Between(1, slot::kLastSymbol);
    // Moves the last reel to the next symbol, with 11 wrapping to 1: 5, 5, 5 becomes 5, 5, 6.
    if (s[0] == s[1] && s[1] == s[2]) s[2] = s[2] % slot::kLastSymbol + 1;
    return s;
}

}  // namespace

Spin DrawSpin(const PlayerState& p, const GameData& g, int64_t now, bool raidTargetExists,
              Random& rng) {
    const SlotTuning& tune = g.Tune().slot;
    // The position in this array is the reward type, so the order must follow slot::kNone (0) to
    // slot::kRob (5).
    const std::array<int32_t, 6> weights = {tune.weight_none,   tune.weight_coin,
                                            tune.weight_power,  tune.weight_steal,
                                            tune.weight_shield, tune.weight_rob};
    int32_t type = static_cast<int32_t>(rng.Weighted(weights));
    if (type >= static_cast<int32_t>(weights.size())) type = slot::kNone;
    // With the default weights and no town to raid, coins take over 10 and 8, rising from 35 to 53
    // in 100.
    if ((type == slot::kSteal || type == slot::kRob) && !raidTargetExists) type = slot::kCoin;
    if (type == slot::kShield && p.shield >= tune.max_shield) type = slot::kCoin;

    Spin spin;
    spin.reward_type = type;
    const bool doublesLeft =
        counters::GetDaily(p, counters::kDaySlotDoubles, DayOf(now)) < tune.doubles_daily;
    switch (type) {
        case slot::kCoin: {
            const size_t tier = std::min<size_t>(rng.Weighted(kCoinTierWeights), 2);
            const double seconds = tier < tune.coin_seconds.size() ? tune.coin_seconds[tier] : 60.0;
            const double offerPrice = PriceOf(p, g, g.BuildingOfLevel(OfferLevel(p, g)).id);
            // The larger amount wins: at an offer price of 100, a middle-tier win pays at least
            // about 200 coins however low the income is.
            spin.reward = std::max(RewardCoins(p, g, seconds),
                                   RoundCoins(offerPrice * kCoinOfferMultiples[tier]));
            spin.symbols = Three(kCoinSymbols[tier]);
            spin.multiple = doublesLeft ? 2 : 1;
            break;
        }
        case slot::kPower: {
            const size_t tier = std::min<size_t>(rng.Weighted(kEnergyTierWeights), 1);
            spin.reward = tier < tune.energy_rewards.size() ? tune.energy_rewards[tier] : 5;
            spin.symbols = Three(kEnergySymbols[tier]);
            spin.multiple = doublesLeft ? 2 : 1;
            break;
        }
        case slot::kSteal:
            spin.symbols = Three(slot::kStealSymbol);
            break;
        case slot::kShield:
            // Cannot pass max_shield, since a player at the limit was switched to coins above.
            spin.reward = p.shield + 1;
            spin.symbols = Three(slot::kShieldSymbol);
            break;
        case slot::kRob:
            spin.symbols = Three(slot::kRobSymbol);
            break;
        default:
            spin.symbols = Mixed(rng);
            break;
    }
    return spin;
}

}  // namespace server
