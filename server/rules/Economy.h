#pragma once

// Income and energy, both accrued from stored timestamps: nothing ticks on the server. Every
// command first settles the player up to now; income earned while the owner was away for longer
// than the offline time is set aside as offline earnings instead of landing in the balance.

#include <cstdint>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"

namespace server {

// Coins per second the town earns at time t: every building that is not recovering from a raid
// earns its level's amount plus its cell's bonus, times the income landmark's factor while it
// runs, times the coin rain's factor while one rains, less the pollution share while polluted.
double IncomeRate(const PlayerState& p, const GameData& g, int64_t t);

// The coins the town earns over [from, to), exactly, across every change of rate in between.
double IncomeBetween(const PlayerState& p, const GameData& g, int64_t from, int64_t to);

// The town's earning power, for rewards counted "in seconds of income": what its buildings earn
// undisturbed (no raids, pollution, landmark or rain), never below the tuning's floor.
double RewardCoins(const PlayerState& p, const GameData& g, double seconds);

struct Settlement {
    double coins = 0;    // added to the balance
    double offline = 0;  // set aside as offline earnings
};

// Brings the player up to now: income, offline earnings, energy refill, and the end of raids,
// pollution and the income landmark. `byOwner` marks a request of the player themself.
Settlement Settle(PlayerState& p, const GameData& g, int64_t now, bool byOwner);

// Energy. Spending below the limit starts the refill clock; gains may go beyond the limit.
void RefillEnergy(PlayerState& p, const GameData& g, int64_t now);
bool SpendEnergy(PlayerState& p, const GameData& g, int32_t amount, int64_t now);
void GainEnergy(PlayerState& p, const GameData& g, int32_t amount);
// Seconds to the next refill step, −1 when none is pending.
int32_t EnergyCd(const PlayerState& p, int64_t now);

// Coins: rounding keeps balances to whole coins, as the client shows them.
double RoundCoins(double coins);

}  // namespace server
