#pragma once

// The records the client reads, made from the server's state: one function per record, used by
// every command that answers with it, so that a town looks the same in every answer.

#include <cstdint>

#include "protocol/records/Records.h"
#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Tasks.h"

namespace server {

net::Energy EnergyView(const PlayerState& p, const GameData& g, int64_t now);
net::Profile ProfileView(const PlayerState& p, const GameData& g, int64_t now, bool unread);
net::BuildInfo CellView(const Cell& c, int64_t now);
net::MapInfo MapView(const PlayerState& p, const GameData& g, int64_t now);
net::PreBuildInfo OfferView(const PlayerState& p, const GameData& g);
// A landmark of the town; id −1 when the town does not own it.
net::LandmarkInfo LandmarkView(const PlayerState& p, const GameData& g, int32_t id, int64_t now);
net::ConfigData TownView(const PlayerState& p, const GameData& g, int64_t now);
net::AppConfig AppConfigView(const GameData& g);
net::BoxList LevelBoxView(const PlayerState& p, const GameData& g);
net::LoginReward LoginRewardView(const PlayerState& p, const GameData& g, int64_t now, int ahead);
net::TaskModel TaskRecord(const TaskView& task);
// Another mayor's town as a visit or a raid shows it.
net::AttackData AttackView(const PlayerState& other, const GameData& g, int64_t now,
                           int32_t friendship, int32_t targetLandId, bool defended);
// A box that dropped on a cell, as the commands report one (land −1: none).
net::BuildInfo BoxView(const PlayerState& p, int index);
net::BuildInfo NoBox();

}  // namespace server
