/*
 * Plays as a chain of tween completions: OnShow copies the request and sends both clouds inwards,
 * OnClosed carries out the switch and sends them out again, and OnOpened hides the panel. Only the
 * lower cloud's tweens carry the callbacks, since both clouds move for the same time. Without
 * clouds or an App, OnShow runs the last two steps back to back.
 */
#include "client/town/SwitchScenePanel.h"

#include <utility>

#include "client/app/modules/ModuleManager.h"
#include "client/app/util/NodeUtil.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"

namespace client {

void SwitchScenePanel::OnAwake() {
    cloudImg1 = engine::NodeRef(GetNode()->Find("cloudImg1"));
    cloudImg2 = engine::NodeRef(GetNode()->Find("cloudImg2"));
}

void SwitchScenePanel::OnShow() {
    const auto* request = data.As<SwitchSceneData>();
    hasSwitch_ = request != nullptr;
    // A copy, so OnClosed can move out of it while the panel's own `data` stays as it was.
    switchData_ = hasSwitch_ ? *request : SwitchSceneData{};
    if (!hasSwitch_) engine::Log::Warn("SwitchScenePanel: shown without a switch");
    // On a screen 1280 units high this is 640 + 360 = 1000, so the clouds travel between 1000 and
    // 280 on either side of the centre.
    screenOutPosY = NodeUtil::ScreenHeight() / 2 + kOutMargin;
    engine::App* app = engine::App::Current();
    engine::Node* lower = cloudImg1.Get();
    engine::Node* upper = cloudImg2.Get();
    if (lower == nullptr || upper == nullptr || app == nullptr) {
        // Without clouds to wait for, the switch still happens.
        engine::Log::Warn("SwitchScenePanel: no clouds to play; switching at once");
        OnClosed();
        OnOpened();
        return;
    }
    // A transition shown again midway still has its old tweens, which would pull the clouds
    // against the new ones.
    StopClouds();
    lower->SetPosition({0, -screenOutPosY});
    upper->SetPosition({0, screenOutPosY});
    app->Tweens().MoveY(*upper, kMeetY, kMoveSeconds).SetEase(engine::Ease::OutQuad);
    app->Tweens()
        .MoveY(*lower, -kMeetY, kMoveSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] { OnClosed(); });
}

void SwitchScenePanel::OnHide() {
    StopClouds();
}

void SwitchScenePanel::StopClouds() {
    engine::App* app = engine::App::Current();
    if (app == nullptr) return;
    if (engine::Node* lower = cloudImg1.Get()) app->Tweens().KillTweensOf(*lower);
    if (engine::Node* upper = cloudImg2.Get()) app->Tweens().KillTweensOf(*upper);
}

void SwitchScenePanel::OnClosed() {
    // Taken out first: the switch may start another transition, which replaces the data.
    SwitchSceneData request = std::move(switchData_);
    switchData_ = {};
    const bool hasSwitch = std::exchange(hasSwitch_, false);
    ModuleManager& modules = ModuleManager::Instance();
    if (!hasSwitch) {
        // only the clouds
    } else if (request.moduleType == ModuleType::SwitchScenePanel) {
        // Only the switch is refused here; the callback still runs and the clouds still open.
        engine::Log::Warn("SwitchScenePanel: a transition cannot switch itself");
    } else if (request.isShow) {
        modules.Show(request.moduleType, std::move(request.data), request.needRequestServer);
    } else {
        modules.Hide(request.moduleType);
    }
    if (request.callback) request.callback();

    engine::App* app = engine::App::Current();
    engine::Node* lower = cloudImg1.Get();
    engine::Node* upper = cloudImg2.Get();
    // Looked up after the switch and the callback, because either may have hidden this panel or
    // removed its clouds; there is then nothing left to open.
    if (app == nullptr || lower == nullptr || upper == nullptr || isHide) return;
    app->Tweens().MoveY(*upper, screenOutPosY, kMoveSeconds).SetEase(engine::Ease::InQuad);
    app->Tweens()
        .MoveY(*lower, -screenOutPosY, kMoveSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([this] { OnOpened(); });
}

void SwitchScenePanel::OnOpened() {
    StopClouds();
    ModuleManager::Instance().Hide(ModuleType::SwitchScenePanel);
}

}  // namespace client
