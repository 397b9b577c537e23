#pragma once

// A new mayor's starting state.

#include <cstdint>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"

namespace server {

PlayerState NewTown(const GameData& g, PlayerKind kind, int64_t now);

}  // namespace server
