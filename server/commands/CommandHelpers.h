#pragma once

// Pieces several command families share: the town check, the new-level record with its reward
// token and rank change, the interstitial offer, and what mayors tell each other.

#include <cstdint>
#include <optional>

#include "protocol/records/Records.h"
#include "server/commands/CommandContext.h"
#include "server/rules/Progression.h"
#include "server/rules/Refusal.h"
#include "server/rules/Social.h"

namespace server {

// A reward token is paid within a day of the answer that issued it (its panel waits that long).
inline constexpr int64_t kClaimLifetime = 86400;

// Every town command names town 1.
std::optional<Refusal> CheckMap(int32_t mapId);

// The caller's rank as it was loaded, before this request changed anything.
int32_t RankBefore(CommandContext& ctx);

// The answer's `upgrade`: empty without a new level; with one, the claim token of its reward and
// the rank before and after.
net::UpgradeInfo UpgradeView(CommandContext& ctx, const std::optional<LevelUp>& up,
                             int32_t rankBefore);

// Every n-th purchase or merge asks for an interstitial whose coins a token claims.
net::ShowAdInfo InterstitialOffer(CommandContext& ctx);

// Stores what one mayor did to another: the owner's message and ping notice (bots read neither)
// and the change of friendship, both ways.
void RecordNote(CommandContext& ctx, int32_t actorId, const PlayerState& owner,
                const OwnerNote& note);

}  // namespace server
