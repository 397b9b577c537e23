/*
 * Turns the step passed in `data` into a screen layout at each show, then moves the finger along
 * it while the panel is up. OnAwake looks the nodes up once; OnShow recomputes `layout_` and
 * resets the glide state, which OnUpdate then advances; OnHide ends the movement and releases the
 * skip button. Nodes the template lacks are skipped.
 */
#include "client/rewards/GuidePanel.h"

#include <algorithm>

#include "client/app/util/NodeUtil.h"
#include "client/rewards/FingerClickAnimation.h"
#include "client/rewards/GuideController.h"
#include "client/rewards/PanelButtons.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/time/GameClock.h"
#include "engine/tween/TweenService.h"

namespace client {

namespace {

constexpr engine::Vec2 kTopLeftPivot{0, 1};

}  // namespace

void GuidePanel::OnAwake() {
    engine::Node* root = GetNode();
    left_ = engine::NodeRef(root->Find("left"));
    right_ = engine::NodeRef(root->Find("right"));
    btm_ = engine::NodeRef(root->Find("btm"));
    top_ = engine::NodeRef(root->Find("top"));
    brightRect_ = engine::NodeRef(root->Find("brightRect"));
    fingerGroup_ = engine::NodeRef(root->Find("fingerGroup"));
    skipBtn_ = engine::NodeRef(root->Find("skipBtn"));
    // `brightRect` is left out of this check: a template without it logs no error, and Place
    // ignores the null node.
    if (left_.Get() == nullptr || right_.Get() == nullptr || btm_.Get() == nullptr ||
        top_.Get() == nullptr || fingerGroup_.Get() == nullptr || skipBtn_.Get() == nullptr)
        engine::Log::Error("GuidePanel: the template misses a rectangle, the finger or skipBtn");
    if (engine::Node* finger = root->Find("fingerGroup/finger"))
        finger->AddComponent<FingerClickAnimation>();
}

void GuidePanel::OnShow() {
    // Without this reset a second show would resume mid-path, with an index the new layout may not
    // have.
    needMove = false;
    moveTime = 0;
    currentMoveIndex = 0;
    const auto* step = data.As<GuideStepDef>();
    if (step == nullptr) engine::Log::Warn("GuidePanel: shown without a step");
    info = step != nullptr ? *step : GuideStepDef{};

    const engine::Vec2 screen{NodeUtil::ScreenWidth(), NodeUtil::ScreenHeight()};
    layout_ = GuideLayout::Of(info, screen);
    Place(left_.Get(), layout_.left);
    Place(right_.Get(), layout_.right);
    Place(btm_.Get(), layout_.btm);
    Place(top_.Get(), layout_.top);
    Place(brightRect_.Get(), layout_.bright);

    if (engine::Node* finger = fingerGroup_.Get()) {
        finger->SetActive(!layout_.finger.empty());
        if (!layout_.finger.empty()) SetFinger(layout_.finger.front());
        // Index 1 is the end of the first leg (0 to 1). A single position has no leg, so needMove
        // stays false.
        if (layout_.finger.size() > 1) {
            currentMoveIndex = 1;
            needMove = true;
        }
        switch (info.fingerType) {
            case 1:
                finger->SetScale({1, -1});
                break;
            case 2:
                finger->SetScale({1, 1});
                break;
            case 3:
                finger->SetScale({-1, 1});
                break;
            case 4:
                finger->SetScale({-1, -1});
                break;
            default:
                break;
        }
    }
    PanelButtons::Bind(skipBtn_.Get(), this, [] { GuideController::Instance().SkipGuide(); });
}

void GuidePanel::OnHide() {
    needMove = false;
    if (engine::Node* finger = fingerGroup_.Get()) {
        if (engine::App* app = engine::App::Current()) app->Tweens().KillTweensOf(*finger);
    }
    PanelButtons::Unbind(skipBtn_.Get(), this);
}

void GuidePanel::OnUpdate() {
    if (!needMove || layout_.finger.size() < 2) return;
    engine::App* app = engine::App::Current();
    moveTime += app != nullptr ? app->Clock().DeltaTime() : 0.0f;
    // The index is at least 1 whenever needMove is set, so the unsigned subtraction cannot wrap.
    const engine::Vec2 from = layout_.finger[currentMoveIndex - 1];
    const engine::Vec2 to = layout_.finger[currentMoveIndex];
    // Capped so that a long frame lands on the target: from (0, 0) to (100, 40), 0.25 gives (25,
    // 10) and 1.3 still gives (100, 40).
    const float t = std::min(moveTime, 1.0f);
    SetFinger(from + (to - from) * t);
    if (moveTime >= 1.0f) {
        moveTime = 0;
        ++currentMoveIndex;
        // With three positions the legs run 0 to 1, 1 to 2, then 0 to 1 again: the finger jumps
        // back to the start.
        if (currentMoveIndex >= layout_.finger.size()) currentMoveIndex = 1;
    }
}

void GuidePanel::Place(engine::Node* node, const GuideLayout::Piece& piece) {
    if (node == nullptr) return;
    node->SetStretch(false, false);
    // Anchor and pivot must match what the layout computes: a piece with topLeft (100, 500) and
    // size (200, 50) covers x 100 to 300 and y 450 to 500.
    node->SetAnchor({0, 0});
    node->SetPivot(kTopLeftPivot);
    node->SetPosition(piece.topLeft);
    node->SetSize(piece.size);
}

void GuidePanel::SetFinger(engine::Vec2 at) {
    if (engine::Node* finger = fingerGroup_.Get()) finger->SetPosition(at);
}

}  // namespace client
