#pragma once

#include <string>
#include <vector>

#include "tools/tablegen/SourceTables.h"

namespace tablegen {

// Board cells of a town: four lines of five, indexes 1 to 20.
inline constexpr int32_t kBoardCellCount = 20;

// Checks that the tables make one playable town per map, and returns every violation found
// ("land.csv:9: ..."): unique non-zero keys; a level ladder 1..N whose next_id and pre_id point
// at each other; every referenced land, gift rain and landmark plot present and of the right
// kind; each board index with one plain cell and at most one golden variant, turned golden only
// after the plain cell is open; every locked cell unlocked by the level its lock shows; periods
// and amounts that the game can run.
std::vector<std::string> CheckTables(const SourceTables& tables);

}  // namespace tablegen
