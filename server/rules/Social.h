#pragma once

// What mayors do to each other's towns: steal from or rob a building (a slot win), and on a
// visit pollute, clean or heal. Each returns what happened and what the visited owner is told
// (a message, a ping notice, the change of friendship); the caller stores those.

#include <cstdint>
#include <string>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"

namespace server {

// A mayor's name as other players read it in their messages: markup characters removed, so that a
// name cannot restyle or add links to the text it is put in.
std::string DisplayName(const PlayerState& p);

struct OwnerNote {
    int32_t message_type = 0;  // 0: no message
    std::string message;
    int32_t notice_type = -1;  // −1: no ping notice
    int32_t notice_land = 0;
    int32_t friendship = 0;  // change between the two mayors
};

struct RaidOutcome {
    int index = -1;  // the building hit
    bool defended = false;
    double reward = 0;  // coins the raider gets
    OwnerNote note;
};

// A steal (slot::kSteal) or rob (slot::kRob) on the victim: a shield stops it (and is used up),
// else the building stops earning while it recovers. The raider is paid at once.
RaidOutcome Raid(PlayerState& raider, PlayerState& victim, const GameData& g, int32_t rewardType,
                 int64_t now, Random& rng);
// Whether a town has a building a raid can hit.
bool Raidable(const PlayerState& p);

struct Interaction {
    int32_t status = 0;  // 0 done; otherwise `message` says why not
    std::string message;
    int32_t rubbish_producer = 0;  // the town's pollution after it
    int32_t event_duration = 0;    // seconds a healed building still has to recover
    OwnerNote note;
};

Interaction Pollute(PlayerState& visitor, PlayerState& town, const GameData& g, int64_t now);
Interaction Clean(PlayerState& visitor, PlayerState& town, const GameData& g, int64_t now);
Interaction Heal(PlayerState& visitor, PlayerState& town, const GameData& g, int32_t landId,
                 int64_t now);

}  // namespace server
