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
    cloudImg1 = GetNode()->Find("cloudImg1");
    cloudImg2 = GetNode()->Find("cloudImg2");
}

void SwitchScenePanel::OnShow() {
    const auto* request = data.As<SwitchSceneData>();
    hasSwitch_ = request != nullptr;
    switchData_ = hasSwitch_ ? *request : SwitchSceneData{};
    if (!hasSwitch_) engine::Log::Warn("SwitchScenePanel: shown without a switch");
    screenOutPosY = NodeUtil::ScreenHeight() / 2 + kOutMargin;
    engine::App* app = engine::App::Current();
    if (cloudImg1 == nullptr || cloudImg2 == nullptr || app == nullptr) {
        // Without clouds to wait for, the switch still happens.
        engine::Log::Warn("SwitchScenePanel: no clouds to play; switching at once");
        OnClosed();
        OnOpened();
        return;
    }
    StopClouds();
    cloudImg1->SetPosition({0, -screenOutPosY});
    cloudImg2->SetPosition({0, screenOutPosY});
    app->Tweens().MoveY(*cloudImg2, kMeetY, kMoveSeconds).SetEase(engine::Ease::OutQuad);
    app->Tweens()
        .MoveY(*cloudImg1, -kMeetY, kMoveSeconds)
        .SetEase(engine::Ease::OutQuad)
        .OnComplete([this] { OnClosed(); });
}

void SwitchScenePanel::OnHide() {
    StopClouds();
}

void SwitchScenePanel::StopClouds() {
    engine::App* app = engine::App::Current();
    if (app == nullptr) return;
    if (cloudImg1 != nullptr) app->Tweens().KillTweensOf(*cloudImg1);
    if (cloudImg2 != nullptr) app->Tweens().KillTweensOf(*cloudImg2);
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
        engine::Log::Warn("SwitchScenePanel: a transition cannot switch itself");
    } else if (request.isShow) {
        modules.Show(request.moduleType, std::move(request.data), request.needRequestServer);
    } else {
        modules.Hide(request.moduleType);
    }
    if (request.callback) request.callback();

    engine::App* app = engine::App::Current();
    if (app == nullptr || cloudImg1 == nullptr || cloudImg2 == nullptr || isHide) return;
    app->Tweens().MoveY(*cloudImg2, screenOutPosY, kMoveSeconds).SetEase(engine::Ease::InQuad);
    app->Tweens()
        .MoveY(*cloudImg1, -screenOutPosY, kMoveSeconds)
        .SetEase(engine::Ease::InQuad)
        .OnComplete([this] { OnOpened(); });
}

void SwitchScenePanel::OnOpened() {
    StopClouds();
    ModuleManager::Instance().Hide(ModuleType::SwitchScenePanel);
}

}  // namespace client
