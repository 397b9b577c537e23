#pragma once

#include <cstdint>

namespace client {

// What a board cell's `build_id` holds besides a building id (a positive `BuildConfig` id).
struct BuildId {
    static constexpr int32_t LOCKED = -1;
    static constexpr int32_t EMPTY = 0;
    static constexpr int32_t NORMAL_BOX = -2;
    static constexpr int32_t RARE_BOX = -3;
    static constexpr int32_t ULTRA_BOX = -4;

    static constexpr bool IsBox(int32_t id) { return id <= NORMAL_BOX && id >= ULTRA_BOX; }
    static constexpr bool IsBuilding(int32_t id) { return id > 0; }
};

// The board: four lines of five cells; list position p is the cell whose land has index p + 1.
inline constexpr int32_t BUILD_BASE_RECT_COUNT = 20;
inline constexpr int32_t BUILD_LINE_LENGTH = 5;

}  // namespace client
