#pragma once

// The board's own rules: finding cells, and what dragging one building onto another cell means.
// Cells are addressed by index 0..19 here; the protocol names them by land id, which GameData
// turns into an index.

#include <cstdint>
#include <optional>

#include "server/model/PlayerState.h"
#include "server/rules/GameData.h"
#include "server/rules/Random.h"
#include "server/rules/Refusal.h"

namespace server {

std::optional<int> FirstEmptyCell(const PlayerState& p);
std::optional<int> RandomEmptyCell(const PlayerState& p, Random& rng);
int CountEmptyCells(const PlayerState& p);

// The index of the cell a form names by land id: the land must be a board cell of town 1 and be
// the one that cell has now (its golden variant once it turned golden).
Outcome<int> CellOfLand(const PlayerState& p, const GameData& g, int32_t landId);

enum class MoveKind { Move, Merge, Swap };

struct MoveResult {
    MoveKind kind = MoveKind::Move;
    int from = 0;
    int to = 0;
};

// A building (or box) dragged from one cell onto another: onto an empty cell it moves, onto an
// equal building that has a next level the two merge into it, onto anything else they change
// places. Refused: the same cell, an empty or locked source, a locked target, or a raided
// building on either side (those cannot be dragged or merged).
Outcome<MoveResult> MoveBuilding(PlayerState& p, const GameData& g, int32_t fromLandId,
                                 int32_t toLandId);

}  // namespace server
