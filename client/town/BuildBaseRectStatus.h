#pragma once

#include <cstdint>

namespace client {

// What a board cell holds. Derived from a `build_id` of the town model: values of 0 or less are
// taken as they are (a locked cell, an empty one, one of the three boxes), every building id is
// FULL.
enum class BuildBaseRectStatus : int32_t {
    ULTRA_BOX = -4,
    RARE_BOX = -3,
    NORMAL_BOX = -2,
    LOCK = -1,
    EMPTY = 0,
    FULL = 1,
};

// Whether a `build_id` names a cell state: locked, empty, a box or a building. Ids below the
// ultra box do not.
constexpr bool IsKnownCellValue(int32_t buildID) {
    return buildID >= static_cast<int32_t>(BuildBaseRectStatus::ULTRA_BOX);
}
// The status a `build_id` stands for; an id below the ultra box stands for nothing and leaves the
// cell EMPTY, the nearest state in which nothing can go wrong on it.
constexpr BuildBaseRectStatus ToCellStatus(int32_t buildID) {
    if (buildID > 0) return BuildBaseRectStatus::FULL;
    if (!IsKnownCellValue(buildID)) return BuildBaseRectStatus::EMPTY;
    return static_cast<BuildBaseRectStatus>(buildID);
}

}  // namespace client
