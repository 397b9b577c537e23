#pragma once

#include <vector>

#include "client/config/GuideConfig.h"
#include "engine/core/Math.h"

namespace client {

// Where a tutorial step puts the guide panel's pieces on a screen of `screen` UI units
// (720 wide): four dark rectangles that tile the screen around the bright one, and the finger's
// positions. Positions are from the screen centre, x to the right and y upwards; a dark
// rectangle is placed by its top-left corner.
struct GuideLayout {
    struct Piece {
        engine::Vec2 topLeft;
        engine::Vec2 size;
    };
    // The four dark rectangles, named as the panel's nodes.
    Piece left;
    Piece right;
    Piece btm;
    Piece top;
    // The bright rectangle itself, in the same terms.
    Piece bright;
    std::vector<engine::Vec2> finger;

    [[nodiscard]] static GuideLayout Of(const GuideStepDef& step, engine::Vec2 screen);
    // The offset of the bright rectangle's top edge from the screen's top: from `middle`
    // (downwards from the centre) if given, else `top`, else from `bottom`, else 0.
    [[nodiscard]] static float BrightTop(const GuideRect& rect, float screenHeight);
    // A finger position: `middle` (upwards from the centre) if given, else from `top`, else from
    // `bottom`, else 0.
    [[nodiscard]] static engine::Vec2 FingerAt(const MovePos& pos, engine::Vec2 screen);
};

}  // namespace client
