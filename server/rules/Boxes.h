#pragma once

// Build boxes and the events that bring them: gift rains (a burst, then one box a second while
// it lasts), rare rains, free boxes while playing, bonus boxes, coin rains with their pigs, and
// the level box. What a box holds is decided when it drops and kept on its cell.

#include <cstdint>
#include <optional>
#include <vector>

#include "protocol/tables/GiftRainConfig.h"
#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"
#include "server/rules/Refusal.h"

namespace server {

enum class BoxSource { RainBurst, RainMore, RareRain, Online, Bonus, Login };

// The building a new box of this source holds, in levels below the town's highest (from the
// gift rain's row where it has one).
int32_t BoxContent(const PlayerState& p, const GameData& g, BoxSource source,
                   const config::GiftRainConfig* rain, Random& rng);

// Drops a box (kind −2, −3 or −4) holding `content` on a random empty cell; its index, or nothing
// when the board is full.
std::optional<int> DropBox(PlayerState& p, int32_t kind, int32_t content, Random& rng);

// Opens the box on a cell: the building it held stands there now. Its id.
Outcome<int32_t> OpenBox(PlayerState& p, const GameData& g, int index);

// --- gift rain and coin rain -------------------------------------------------------------------

struct DroppedBox {
    int index = 0;
    int32_t kind = 0;
};

// start_type 0: by video (a daily count), 1: by energy.
Outcome<std::vector<DroppedBox>> StartGiftRain(PlayerState& p, const GameData& g, int64_t now,
                                               int32_t giftRainId, int32_t startType, Random& rng);
Outcome<std::monostate> StartCoinRain(PlayerState& p, const GameData& g, int64_t now,
                                      int32_t startType);
// One more box of a running normal rain (at most one a second); nothing once it is over or the
// board is full.
std::optional<DroppedBox> ContinueRain(PlayerState& p, const GameData& g, int64_t now, Random& rng);
// The coins of a coin-rain pig, when one can have fallen and has not been paid yet.
Outcome<double> CatchPig(PlayerState& p, const GameData& g, int64_t now);

// A free box while playing, once the level allows and the cool-down has passed.
std::optional<DroppedBox> OnlineBox(PlayerState& p, const GameData& g, int64_t now, Random& rng);

// --- the level box -------------------------------------------------------------------------

// 0 filling, 1 ready to open (the protocol's 2 "opened" is the client's own mark).
int32_t LevelBoxStatus(const PlayerState& p, const GameData& g);
double LevelBoxReward(const PlayerState& p, const GameData& g);
void FillLevelBox(PlayerState& p, const GameData& g);
// Opens the ready box of that level: its coins; the next box starts filling.
Outcome<double> OpenLevelBox(PlayerState& p, const GameData& g, int32_t level);

}  // namespace server
