/*
 * Offers a building upgrade in return for a video and sends the player's choice to the server.
 * `allowClick` guards the exchange: a tap on either button clears it, and a failed ad or a server
 * return for BUY_BUILD sets it again. Accepting goes from the video to SendBuyBuild, declining
 * goes there directly, and the BUY_BUILD event hides the panel. Listeners live from OnShow to
 * OnHide or OnDestroy.
 */
#include "client/rewards/SuperDoublePanel.h"

#include <fmt/format.h>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/Envelope.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

template <typename T>
T* ComponentAt(engine::Node* root, const char* path) {
    // `root` must not be null. A missing node and a missing component both give null, which
    // ShowBuilding accepts for either widget.
    engine::Node* node = root->Find(path);
    return node != nullptr ? node->GetComponent<T>() : nullptr;
}

// A building's picture and "Level N" caption; an unknown id keeps the picture and shows no level.
void ShowBuilding(engine::Image* image, engine::Text* caption, int32_t buildID) {
    if (image != nullptr)
        if (auto path = CommonUtil::LoadBuildImage(buildID)) image->picture = *path;
    const config::BuildConfig* cfg = ConfigManager::Instance().BuildConfigMap().Find(buildID);
    if (cfg == nullptr) engine::Log::Warn("SuperDoublePanel: unknown building {}", buildID);
    // The caption is overwritten even for an unknown id, so a level from an earlier offer cannot
    // remain; a config with level 4 gives "Level 4".
    if (caption != nullptr)
        caption->text = cfg != nullptr ? fmt::format("Level {}", cfg->level) : "";
}

}  // namespace

void SuperDoublePanel::OnAwake() {
    engine::Node* root = GetNode();
    beforeBuildImg = ComponentAt<engine::Image>(root, "baseUI/beforeBuildImg");
    beforeBuildText = ComponentAt<engine::Text>(root, "baseUI/beforeBuildImg/beforeBuildText");
    afterBuildImg = ComponentAt<engine::Image>(root, "baseUI/afterBuildImg");
    // This caption sits directly under `baseUI`, whereas the first one is a child of its picture;
    // the paths have to follow the template.
    afterBuildText = ComponentAt<engine::Text>(root, "baseUI/afterBuildText");
    light = engine::NodeRef(root->Find("baseUI/light"));
    confirmBtn = engine::NodeRef(root->Find("baseUI/confirmBtn"));
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
}

void SuperDoublePanel::OnShow() {
    // The previous offer may have ended with clicks locked, so each show starts unlocked.
    allowClick = true;
    const auto* offer = data.As<net::PreBuildInfo>();
    if (offer == nullptr) engine::Log::Warn("SuperDoublePanel: shown without an offer");
    const net::PreBuildInfo info = offer != nullptr ? *offer : net::PreBuildInfo{};
    ShowBuilding(beforeBuildImg, beforeBuildText, info.build_id);
    // `is_super` is used as a building id here: it names the building shown as the result, not a
    // yes or no.
    ShowBuilding(afterBuildImg, afterBuildText, info.is_super);

    GamesManager& board = GlobalDispatcher::Instance();
    board.AddEventListener(EventType::BUY_BUILD,
                           EventListener::Bind<&SuperDoublePanel::OnBuyBuild>(this));
    AdMananger& ads = AdMananger::Instance();
    ads.AddEventListener(EventType::AD_DISPLAY_SUCCESS,
                         EventListener::Bind<&SuperDoublePanel::OnAdDisplaySuccess>(this));
    ads.AddEventListener(EventType::AD_DISPLAY_FAIL,
                         EventListener::Bind<&SuperDoublePanel::OnAdDisplayFail>(this));
    HttpManager::Instance().AddEventListener(
        EventType::SERVER_RETURN, EventListener::Bind<&SuperDoublePanel::OnServerReturn>(this));
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_superupgrade_show,
                                         ReportEventType::pv, WayType::None);

    PanelButtons::Bind(confirmBtn.Get(), this, [this] { OnConfirm(); });
    PanelButtons::Bind(closeBtn.Get(), this, [this] { OnClose(); });
}

void SuperDoublePanel::OnHide() {
    PanelButtons::Unbind(confirmBtn.Get(), this);
    PanelButtons::Unbind(closeBtn.Get(), this);
    StopListening();
}

void SuperDoublePanel::OnDestroy() {
    StopListening();
}

// Undoes the four registrations of OnShow. They are spread over three dispatchers, so a listener
// added there has to be removed from the same one here.
void SuperDoublePanel::StopListening() {
    GlobalDispatcher::Instance().RemoveEventListener(
        EventType::BUY_BUILD, EventListener::Bind<&SuperDoublePanel::OnBuyBuild>(this));
    AdMananger& ads = AdMananger::Instance();
    ads.RemoveEventListener(EventType::AD_DISPLAY_SUCCESS,
                            EventListener::Bind<&SuperDoublePanel::OnAdDisplaySuccess>(this));
    ads.RemoveEventListener(EventType::AD_DISPLAY_FAIL,
                            EventListener::Bind<&SuperDoublePanel::OnAdDisplayFail>(this));
    HttpManager::Instance().RemoveEventListener(
        EventType::SERVER_RETURN, EventListener::Bind<&SuperDoublePanel::OnServerReturn>(this));
}

void SuperDoublePanel::OnUpdate() {
    // Turns the light by a fixed `rotate` at each update.
    if (engine::Node* n = light.Get()) n->SetRotation(n->Rotation() - rotate);
}

void SuperDoublePanel::OnConfirm() {
    if (!allowClick) return;
    // Locked before the ad is requested, so a second tap can neither start another video nor
    // decline while this one runs.
    allowClick = false;
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_superupgrade_click,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::BuildSuperUpgrade, AdType::reward);
}

void SuperDoublePanel::OnClose() {
    if (!allowClick) return;
    allowClick = false;
    // Declining is also an answer to the server: the first argument is 0 here and 1 after a
    // finished video. The panel stays up until BUY_BUILD arrives.
    GameController::Instance().SendBuyBuild(0, 0, 0);
}

void SuperDoublePanel::OnAdDisplaySuccess(const BaseEvent& e) {
    if (e.EventObj().AsText() != EnumName(AdName::BuildSuperUpgrade)) return;
    // `allowClick` stays false, because the purchase is now under way; OnServerReturn releases it.
    GameController::Instance().SendBuyBuild(1, 0, 0);
}

void SuperDoublePanel::OnAdDisplayFail(const BaseEvent& e) {
    // Unlocks both buttons, so the player can try the video again or decline. Failures of other
    // ads change nothing.
    if (e.EventObj().AsText() == EnumName(AdName::BuildSuperUpgrade)) allowClick = true;
}

void SuperDoublePanel::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    // Returns for other commands are ignored, as is an event without a ServerReturn; unlocking on
    // those would allow a second purchase request while the first is pending.
    if (ret != nullptr && ret->cmdEnum == net::CmdEnum::BUY_BUILD) allowClick = true;
}

void SuperDoublePanel::OnBuyBuild(const BaseEvent&) {
    ModuleManager::Instance().Hide(ModuleType::SuperDoublePanel);
}

}  // namespace client
