#pragma once

// The other mayors a server starts with: bot towns of several levels, with names, genders and
// portraits, that fill the rankings and the social list, take raids and visits like any town, and
// now and then pollute, clean or heal a player's town (on that player's ping, so the notices are
// real). Their towns are lived in: some are littered by another bot, some have buildings still
// recovering from a raid, and a town that was tidied gets its share again some time later.

#include <cstdint>
#include <string>

#include "server/commands/CommandContext.h"
#include "server/rules/GameData.h"
#include "server/storage/Storage.h"

namespace server::BotTowns {

// Adds bot towns until the tuning's number exists; a server restart adds none. Every bot town is
// then brought up to date: a portrait for one seeded before bots had them, and its mess (Stir).
void Seed(Storage& storage, const GameData& g, int64_t now, uint64_t seed);

// The portrait address of the bot of this number and gender ("/avatar/man_2.svg").
std::string PortraitAddress(int32_t gender, int number);

// Once its time has come (`next_bot_event_at`), a bot town that tends to be littered and is clean
// is littered by another bot, and one that tends to be raided and has nothing recovering gets one
// or two buildings hit; the next time is then drawn. Which way a town tends follows from its id,
// so every world has some of each. False when it was not due; a player's town is never touched.
bool Stir(PlayerState& town, Session& db, const GameData& g, int64_t now, Random& rng);

// On a player's ping: when the player's next bot visit is due, a bot does something to the town.
void MaybeVisit(CommandContext& ctx);

}  // namespace server::BotTowns
