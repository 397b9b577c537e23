#pragma once

// The other mayors a server starts with: bot towns of several levels, with names and genders,
// that fill the rankings and the social list, take raids and visits like any town, and now and
// then pollute, clean or heal a player's town (on that player's ping, so the notices are real).

#include <cstdint>

#include "server/commands/CommandContext.h"
#include "server/rules/GameData.h"
#include "server/storage/Storage.h"

namespace server::BotTowns {

// Adds bot towns until the tuning's number exists; a server restart adds none.
void Seed(Storage& storage, const GameData& g, int64_t now, uint64_t seed);

// On a player's ping: when the player's next bot visit is due, a bot does something to the town.
void MaybeVisit(CommandContext& ctx);

}  // namespace server::BotTowns
