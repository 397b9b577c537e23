/*
 * Converts a step's offsets from the screen's edges into positions from its centre with y upwards.
 * Of finds the bright rectangle's top edge first, then derives the four dark pieces and the
 * finger's positions.
 */
#include "client/rewards/GuideLayout.h"

#include <algorithm>

namespace client {

namespace {

// A distinct unset value lets 0 count as a given offset.
bool Given(double v) {
    return v != kGuideUnset;
}

}  // namespace

float GuideLayout::BrightTop(const GuideRect& rect, float screenHeight) {
    if (Given(rect.middle)) return screenHeight / 2 + static_cast<float>(rect.middle);
    if (Given(rect.top)) return static_cast<float>(rect.top);
    if (Given(rect.bottom)) return screenHeight - static_cast<float>(rect.bottom);
    return 0;
}

engine::Vec2 GuideLayout::FingerAt(const MovePos& pos, engine::Vec2 screen) {
    float y = 0;
    if (Given(pos.middle)) {
        y = static_cast<float>(pos.middle);
    } else if (Given(pos.top)) {
        // On a screen 1280 high, a top of 200 gives 440 and a bottom of 200 gives -440.
        y = screen.y / 2 - static_cast<float>(pos.top);
    } else if (Given(pos.bottom)) {
        y = static_cast<float>(pos.bottom) - screen.y / 2;
    }
    return {static_cast<float>(pos.left) - screen.x / 2, y};
}

GuideLayout GuideLayout::Of(const GuideStepDef& step, engine::Vec2 screen) {
    const float W = screen.x;
    const float H = screen.y;
    const float L = static_cast<float>(step.rect.left);
    const float w = static_cast<float>(step.rect.width);
    const float h = static_cast<float>(step.rect.height);
    const float a = BrightTop(step.rect, H);
    // A rectangle reaching past the screen's edge leaves a dark piece of no size, never a
    // negative one.
    auto size = [](float x, float y) { return engine::Vec2{std::max(x, 0.0f), std::max(y, 0.0f)}; };

    GuideLayout out;
    // The pieces turn around the bright one like a pinwheel. On 720 by 1280, with left 100, top
    // 300, width 200 and height 150, left is 300x300, right 420x450, btm 620x830 and top 100x980;
    // with the bright 200x150 they cover the screen without overlap.
    out.left = {{-W / 2, H / 2}, size(L + w, a)};
    out.right = {{L + w - W / 2, H / 2}, size(W - L - w, a + h)};
    out.btm = {{L - W / 2, H / 2 - a - h}, size(W - L, H - a - h)};
    out.top = {{-W / 2, H / 2 - a}, size(L, H - a)};
    out.bright = {{L - W / 2, H / 2 - a}, size(w, h)};
    out.finger.reserve(step.movePos.size());
    for (const MovePos& p : step.movePos) out.finger.push_back(FingerAt(p, screen));
    return out;
}

}  // namespace client
