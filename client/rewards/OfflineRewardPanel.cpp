/*
 * Shows the offline earnings and collects them through the server. Closing asks for the plain
 * amount at once, while doubling waits for the video's success event before it asks; in both cases
 * the dialog stays up until OFFLINE_REWARD arrives. What OnShow binds, starts and registers is
 * released in OnHide, and OnDestroy stops the fade and the listeners again.
 */
#include "client/rewards/OfflineRewardPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/FormatUtils.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"

namespace client {

void OfflineRewardPanel::OnAwake() {
    isDialog = true;
    engine::Node* root = GetNode();
    numText_ = engine::NodeRef(root->Find("baseUI/numText"));
    doubleBtn_ = engine::NodeRef(root->Find("baseUI/doubleBtn"));
    closeBtn_ = engine::NodeRef(root->Find("baseUI/closeBtn"));
    if (numText_.Get() == nullptr || doubleBtn_.Get() == nullptr || closeBtn_.Get() == nullptr)
        engine::Log::Error("OfflineRewardPanel: the template misses numText or a button");
}

void OfflineRewardPanel::OnShow() {
    PanelButtons::Bind(doubleBtn_.Get(), this, [this] { OnDouble(); });
    PanelButtons::Bind(closeBtn_.Get(), this, [this] { OnClose(); });
    closeFade_.Start(closeBtn_.Get());
    HttpManager::Instance().AddEventListener(
        EventType::OFFLINE_REWARD, EventListener::Bind<&OfflineRewardPanel::OnOfflineReward>(this));
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&OfflineRewardPanel::OnAdDisplaySuccess>(this));

    const net::UserData* user = HttpManager::Instance().UserData();
    // Without user data the amount falls back to 0 and the text is still written, so no
    // placeholder from the template remains.
    const double coins = user != nullptr ? user->offline_earning.coin : 0;
    engine::Node* num = numText_.Get();
    if (auto* text = num != nullptr ? num->GetComponentInChildren<engine::Text>() : nullptr)
        text->text = "+" + FormatUtils::FormatNumber(coins);
    HostCallUtil::Instance().ReportEvent(Category::Offline, EventName::tm_offline_window_show,
                                         ReportEventType::pv, WayType::None);
}

void OfflineRewardPanel::OnHide() {
    PanelButtons::Unbind(doubleBtn_.Get(), this);
    PanelButtons::Unbind(closeBtn_.Get(), this);
    closeFade_.Stop();
    StopListening();
}

// Covers destruction while the panel is still shown: the listeners hold a pointer to it and must
// not outlive it.
void OfflineRewardPanel::OnDestroy() {
    closeFade_.Stop();
    StopListening();
}

// Each removal mirrors a registration in OnShow, with the same event, method and object.
void OfflineRewardPanel::StopListening() {
    HttpManager::Instance().RemoveEventListener(
        EventType::OFFLINE_REWARD, EventListener::Bind<&OfflineRewardPanel::OnOfflineReward>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&OfflineRewardPanel::OnAdDisplaySuccess>(this));
}

// Only starts the video. No coins are requested here, so a video without a success event leaves
// both choices as they were.
void OfflineRewardPanel::OnDouble() {
    HostCallUtil::Instance().ReportEvent(Category::Offline, EventName::tm_offline_window_click,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::OffLineMultipleReward, AdType::reward);
}

void OfflineRewardPanel::OnClose() {
    // 0 asks for the plain amount, 1 (in OnAdDisplaySuccess) for the doubled one.
    HttpManager::Instance().ReqOfflineReward(0);
}

void OfflineRewardPanel::OnOfflineReward(const BaseEvent&) {
    ModuleManager::Instance().Hide(ModuleType::OfflineRewardPanel);
}

void OfflineRewardPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // The ad manager reports other ads through the same event; the name carried as text tells
    // whether this panel's video finished.
    if (e.EventObj().AsText() != EnumName(AdName::OffLineMultipleReward)) return;
    HttpManager::Instance().ReqOfflineReward(1);
}

}  // namespace client
