#pragma once

// The tutorial's steps, read from the JSON resource "Config/guide":
//     {"data": [{"stepID": 1, "rect": {...}, "movePos": [{...}], "fingerType": 2}, ...]}
// Step i of the tutorial is entry i - 1. Positions are UI units; a vertical placement of 1024
// means "not given".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/records/Record.h"

namespace client {

inline constexpr double kGuideUnset = 1024.0;

// The bright rectangle of a step: its size, its left edge from the screen's left edge, and one
// vertical placement of its top edge (from the centre downwards, from the top, or from the bottom).
struct GuideRect {
    double width = 0;
    double height = 0;
    double left = 0;
    double top = kGuideUnset;
    double middle = kGuideUnset;
    double bottom = kGuideUnset;
    BRASSMOOR_RECORD(GuideRect, width, height, left, top, middle, bottom);
};

// One finger position: from the left edge, and one of: up from the centre, down from the top,
// up from the bottom.
struct MovePos {
    double left = 0;
    double top = kGuideUnset;
    double middle = kGuideUnset;
    double bottom = kGuideUnset;
    BRASSMOOR_RECORD(MovePos, left, top, middle, bottom);
};

struct GuideStepDef {
    int32_t stepID = 0;
    GuideRect rect;
    std::vector<MovePos> movePos;
    int32_t fingerType = -1;  // 1 to 4 mirror the finger; other values leave it
    BRASSMOOR_RECORD(GuideStepDef, stepID, rect, movePos, fingerType);
};

struct GuideConfig {
    std::vector<GuideStepDef> data;
    BRASSMOOR_RECORD(GuideConfig, data);
};

// The steps of a guide text. Text that is not JSON, or has a field of the wrong type, gives false
// with `error` set and `out` empty.
bool ParseGuide(std::string_view text, std::vector<GuideStepDef>& out, std::string& error);

}  // namespace client
