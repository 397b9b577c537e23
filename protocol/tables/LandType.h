#pragma once

#include <cstdint>

namespace config {

// What a land cell is (`LandConfig::land_type`).
enum class LandType : int32_t {
    NORMAL = 1,   // a plain board cell
    GOLD = 2,     // the golden variant of a board cell: same index, own id, an income bonus
    SPECIAL = 3,  // a landmark plot, off the twenty-cell grid
};

}  // namespace config
