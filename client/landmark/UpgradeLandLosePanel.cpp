/*
 * Offers the player a way back into a lost land-upgrade try. OnShow decides from the stored
 * counts, the server's limits and the player's energy which buttons can be used. The energy button
 * grants the continue at once, while the video button only starts the ad and the grant waits for
 * AD_DISPLAY_SUCCESS. Both ways raise their own stored count and end in Grant, which announces the
 * continue and hides the dialog.
 */
#include "client/landmark/UpgradeLandLosePanel.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/rewards/PanelButtons.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace client {

namespace {

// Null until there is user data. The pointer leads into that data, so it is fetched anew on each
// show and not kept.
const net::GameConstParamsConfig* Params() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->app_config.gameConstParamsConfig : nullptr;
}

}  // namespace

void UpgradeLandLosePanel::OnAwake() {
    isDialog = true;
    engine::Node* root = GetNode();
    watchBtn = engine::NodeRef(root->Find("baseUI/watchBtn"));
    powerBtn = engine::NodeRef(root->Find("baseUI/powerBtn"));
    closeBtn = engine::NodeRef(root->Find("baseUI/closeBtn"));
    if (!watchBtn || !powerBtn || !closeBtn)
        engine::Log::Error("UpgradeLandLosePanel: the template misses a widget");
}

void UpgradeLandLosePanel::OnShow() {
    const net::GameConstParamsConfig* params = Params();
    const PrefsManager& prefs = PrefsManager::Instance();
    // Without parameters both limits are 0, and a count of 0 is not below 0, so neither continue
    // is offered.
    const int32_t adLimit = params != nullptr ? params->UPGRADE_LAND_REBORN_AD_COUNT.value : 0;
    const int32_t powerLimit =
        params != nullptr ? params->UPGRADE_LAND_REBORN_POWER_COUNT.value : 0;
    const net::UserData* user = HttpManager::Instance().UserData();
    const bool hasEnergy = user != nullptr && user->profile.energy.energy > 0;
    PanelButtons::SetUsable(watchBtn.Get(), prefs.UpgradeLandRebornAdCount() < adLimit);
    PanelButtons::SetUsable(powerBtn.Get(),
                            prefs.UpgradeLandRebornPowerCount() < powerLimit && hasEnergy);
    PanelButtons::Bind(watchBtn.Get(), this, [this] { OnWatch(); });
    PanelButtons::Bind(powerBtn.Get(), this, [this] { OnPower(); });
    // Leaving the dialog gives up the whole challenge, so both modules are hidden.
    PanelButtons::Bind(closeBtn.Get(), this, [] {
        ModuleManager& modules = ModuleManager::Instance();
        modules.Hide(ModuleType::UpgradeLandLosePanel);
        modules.Hide(ModuleType::UpgradeLandPanel);
    });
    // The flag keeps a repeated show from adding the listener twice, which could count one video
    // as two continues.
    if (!listening_) {
        listening_ = true;
        AdMananger::Instance().AddEventListener(
            EventType::AD_DISPLAY_SUCCESS,
            EventListener::Bind<&UpgradeLandLosePanel::OnAdDisplaySuccess>(this));
    }
    HostCallUtil::Instance().ReportEvent(Category::Landmark,
                                         EventName::tm_landmark_upgradefailed_pageshow,
                                         ReportEventType::pv, WayType::None);
}

void UpgradeLandLosePanel::OnHide() {
    PanelButtons::Unbind(watchBtn.Get(), this);
    PanelButtons::Unbind(powerBtn.Get(), this);
    PanelButtons::Unbind(closeBtn.Get(), this);
    StopListening();
}

// Covers a panel destroyed while still shown; after a normal hide the flag makes this do nothing.
void UpgradeLandLosePanel::OnDestroy() {
    StopListening();
}

void UpgradeLandLosePanel::StopListening() {
    if (!listening_) return;
    listening_ = false;
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&UpgradeLandLosePanel::OnAdDisplaySuccess>(this));
}

void UpgradeLandLosePanel::OnWatch() {
    // The handler is bound even when OnShow made the button unusable, so the state is checked
    // here.
    if (!PanelButtons::IsUsable(watchBtn.Get())) return;
    HostCallUtil::Instance().ReportEvent(Category::Landmark,
                                         EventName::tm_landmark_upgradefailed_rewardclcik,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::UpgradeLandLose, AdType::reward, true, true);
}

void UpgradeLandLosePanel::OnAdDisplaySuccess(const BaseEvent& e) {
    // The event reports other ads as well, so the name must match. A video that ends after the
    // dialog was hidden neither counts nor grants.
    if (e.EventObj().AsText() != kAdName || IsHide()) return;
    PrefsManager& prefs = PrefsManager::Instance();
    // The count is stored before Grant, because the challenge reads it again when it hears of the
    // continue. With a limit of 2, the second video makes it 2, and 2 < 2 rules out a third.
    prefs.SetUpgradeLandRebornAdCount(prefs.UpgradeLandRebornAdCount() + 1);
    Grant();
}

void UpgradeLandLosePanel::OnPower() {
    if (!PanelButtons::IsUsable(powerBtn.Get())) return;
    HostCallUtil::Instance().ReportEvent(Category::Landmark,
                                         EventName::tm_landmark_upgradefailed_energyclick,
                                         ReportEventType::tab, WayType::None);
    // The continue does not wait for the answer to this request; the count and the grant follow in
    // the same call.
    HttpManager::Instance().ReqUpgradeLandReborn();
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUpgradeLandRebornPowerCount(prefs.UpgradeLandRebornPowerCount() + 1);
    Grant();
}

// Callers must have raised their count first: UpgradeLandPanel::OnReborn works out from the stored
// counts whether another continue is allowed.
void UpgradeLandLosePanel::Grant() {
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_LAND_REBORN);
    ModuleManager::Instance().Hide(ModuleType::UpgradeLandLosePanel);
}

}  // namespace client
