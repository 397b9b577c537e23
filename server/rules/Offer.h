#pragma once

// The build button: which building the next purchase gives, where it goes and what it costs,
// and the purchase itself. The offer is worked out from the town every time (it is never
// stored), except for the free building a new level leaves on the button for a video.

#include <cstdint>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Refusal.h"

namespace server {

// build_type of the protocol.
namespace offer {
inline constexpr int32_t kRewardWatchAd = -3;
inline constexpr int32_t kNotPosition = -2;
inline constexpr int32_t kNotCoin = -1;
inline constexpr int32_t kBuild = 0;
inline constexpr int32_t kCompose = 1;
}  // namespace offer

struct Offer {
    int32_t build_id = 0;
    int32_t land_id = 0;
    double coin = 0;
    int32_t build_type = offer::kBuild;
    int32_t is_super = 0;
    int index = -1;       // the cell it goes to; −1 with no place
    bool merges = false;  // the cell holds an equal building the bought one merges into
};

// The level the button sells: a few levels below the highest, at least 1.
int32_t OfferLevel(const PlayerState& p, const GameData& g);
// The price of the next purchase of a building: its base price, dearer with each purchase of it.
double PriceOf(const PlayerState& p, const GameData& g, int32_t buildId);

Offer ComputeOffer(const PlayerState& p, const GameData& g);

struct Purchase {
    int index = 0;           // the cell
    int32_t bought_id = 0;   // the building bought
    int32_t result_id = 0;   // what stands on the cell afterwards (the merged level for kCompose)
    int32_t build_type = 0;  // the offer's type it was bought under
    double paid = 0;
};

// Buys what the button offers. `isSuper` takes the better building on offer instead (for the
// same price); `isWatch` pays with a video: the free building after a new level, or a purchase
// when coins ran out and video purchases are left today.
Outcome<Purchase> Buy(PlayerState& p, const GameData& g, int64_t now, bool isSuper, bool isWatch);

}  // namespace server
