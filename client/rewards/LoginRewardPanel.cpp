/*
 * Offers the login reward and claims it from the server. A tap either sends the claim directly or
 * first starts a video whose success event sends it; no tap hides the dialog itself, the
 * LOGIN_REWARD event does. Button handlers, listeners and the close button's fade are set up in
 * OnShow and must be undone in OnHide, as they hold a pointer to this panel.
 */
#include "client/rewards/LoginRewardPanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"

namespace client {

void LoginRewardPanel::OnAwake() {
    isDialog = true;
    engine::Node* root = GetNode();
    todayReward.Bind(root->Find("baseUI/todayReward"));
    tomorrowReward.Bind(root->Find("baseUI/tomorrowReward"));
    adBtn_ = engine::NodeRef(root->Find("baseUI/adBtn"));
    getBtn_ = engine::NodeRef(root->Find("baseUI/getBtn"));
    closeBtn_ = engine::NodeRef(root->Find("baseUI/closeBtn"));
    if (adBtn_.Get() == nullptr || getBtn_.Get() == nullptr || closeBtn_.Get() == nullptr)
        engine::Log::Error("LoginRewardPanel: the template misses a button");
}

void LoginRewardPanel::OnShow() {
    PanelButtons::Bind(adBtn_.Get(), this, [this] { OnAd(); });
    PanelButtons::Bind(getBtn_.Get(), this, [this] { OnPlain(); });
    PanelButtons::Bind(closeBtn_.Get(), this, [this] { OnPlain(); });

    const net::UserData* user = HttpManager::Instance().UserData();
    // Both records are copied, and without user data they are default ones, so the tiles are still
    // filled.
    const net::LoginReward today = user != nullptr ? user->login_reward : net::LoginReward{};
    const net::LoginReward tomorrow =
        user != nullptr ? user->tomorrow_login_reward : net::LoginReward{};
    const int32_t type = LoginRewardItem::ShownType(today.login_reward_type);
    // The two conditions are complementary, so one of the two buttons is visible: type 2 shows
    // `adBtn` and hides `getBtn`, type 3 does the reverse. The type goes through ShownType first,
    // so the buttons agree with what the tile displays.
    if (engine::Node* ad = adBtn_.Get()) ad->SetActive(type < LoginRewardItem::kBuild);
    if (engine::Node* get = getBtn_.Get()) get->SetActive(type > LoginRewardItem::kPower);
    closeFade_.Start(closeBtn_.Get());

    HttpManager::Instance().AddEventListener(
        EventType::LOGIN_REWARD, EventListener::Bind<&LoginRewardPanel::OnLoginReward>(this));
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&LoginRewardPanel::OnAdDisplaySuccess>(this));

    todayReward.SetInfo(today);
    tomorrowReward.SetInfo(tomorrow);
    HostCallUtil::Instance().ReportEvent(Category::Login, EventName::tm_login_window_show,
                                         ReportEventType::pv, WayType::None);
}

void LoginRewardPanel::OnHide() {
    PanelButtons::Unbind(adBtn_.Get(), this);
    PanelButtons::Unbind(getBtn_.Get(), this);
    PanelButtons::Unbind(closeBtn_.Get(), this);
    closeFade_.Stop();
    StopListening();
}

// Repeats the cleanup, so that no listener or fade keeps pointing at the panel if it is destroyed
// while still shown.
void LoginRewardPanel::OnDestroy() {
    closeFade_.Stop();
    StopListening();
}

void LoginRewardPanel::StopListening() {
    // Removal names the same event, method and object as the registration in OnShow; a listener
    // added there needs its counterpart here.
    HttpManager::Instance().RemoveEventListener(
        EventType::LOGIN_REWARD, EventListener::Bind<&LoginRewardPanel::OnLoginReward>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&LoginRewardPanel::OnAdDisplaySuccess>(this));
}

// Serves both `getBtn` and the close button, so closing also claims. The 0 marks the plain claim
// in the report and in the request; the video path uses 1.
void LoginRewardPanel::OnPlain() {
    HostCallUtil::Instance().ReportEvent(Category::Login, EventName::tm_login_window_click,
                                         ReportEventType::tab, WayType::None, {}, 0);
    HttpManager::Instance().ReqLoginReward(0);
}

void LoginRewardPanel::OnAd() {
    HostCallUtil::Instance().ReportEvent(Category::Login, EventName::tm_login_window_click,
                                         ReportEventType::tab, WayType::None, {}, 1);
    AdMananger::Instance().ShowAd(AdName::LoginReward, AdType::reward);
}

// The event's content is not read, so the dialog closes whatever the answer says.
void LoginRewardPanel::OnLoginReward(const BaseEvent&) {
    ModuleManager::Instance().Hide(ModuleType::LoginRewardPanel);
}

void LoginRewardPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // Success events of other ads arrive here as well; without this test they would claim the
    // login reward.
    if (e.EventObj().AsText() != EnumName(AdName::LoginReward)) return;
    HttpManager::Instance().ReqLoginReward(1);
}

}  // namespace client
