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

const net::GameConstParamsConfig* Params() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? &user->app_config.gameConstParamsConfig : nullptr;
}

}  // namespace

void UpgradeLandLosePanel::OnAwake() {
    isDialog = true;
    engine::Node* root = GetNode();
    watchBtn = root->Find("baseUI/watchBtn");
    powerBtn = root->Find("baseUI/powerBtn");
    closeBtn = root->Find("baseUI/closeBtn");
    if (watchBtn == nullptr || powerBtn == nullptr || closeBtn == nullptr)
        engine::Log::Error("UpgradeLandLosePanel: the template misses a widget");
}

void UpgradeLandLosePanel::OnShow() {
    const net::GameConstParamsConfig* params = Params();
    const PrefsManager& prefs = PrefsManager::Instance();
    const int32_t adLimit = params != nullptr ? params->UPGRADE_LAND_REBORN_AD_COUNT.value : 0;
    const int32_t powerLimit =
        params != nullptr ? params->UPGRADE_LAND_REBORN_POWER_COUNT.value : 0;
    const net::UserData* user = HttpManager::Instance().UserData();
    const bool hasEnergy = user != nullptr && user->profile.energy.energy > 0;
    PanelButtons::SetUsable(watchBtn, prefs.UpgradeLandRebornAdCount() < adLimit);
    PanelButtons::SetUsable(powerBtn,
                            prefs.UpgradeLandRebornPowerCount() < powerLimit && hasEnergy);
    PanelButtons::Bind(watchBtn, this, [this] { OnWatch(); });
    PanelButtons::Bind(powerBtn, this, [this] { OnPower(); });
    PanelButtons::Bind(closeBtn, this, [] {
        ModuleManager& modules = ModuleManager::Instance();
        modules.Hide(ModuleType::UpgradeLandLosePanel);
        modules.Hide(ModuleType::UpgradeLandPanel);
    });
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
    PanelButtons::Unbind(watchBtn, this);
    PanelButtons::Unbind(powerBtn, this);
    PanelButtons::Unbind(closeBtn, this);
    if (listening_) {
        listening_ = false;
        AdMananger::Instance().RemoveEventListener(
            EventType::AD_DISPLAY_SUCCESS,
            EventListener::Bind<&UpgradeLandLosePanel::OnAdDisplaySuccess>(this));
    }
}

void UpgradeLandLosePanel::OnWatch() {
    if (!PanelButtons::IsUsable(watchBtn)) return;
    HostCallUtil::Instance().ReportEvent(Category::Landmark,
                                         EventName::tm_landmark_upgradefailed_rewardclcik,
                                         ReportEventType::tab, WayType::None);
    AdMananger::Instance().ShowAd(AdName::UpgradeLandLose, AdType::reward, true, true);
}

void UpgradeLandLosePanel::OnAdDisplaySuccess(const BaseEvent& e) {
    if (e.EventObj().AsText() != kAdName || IsHide()) return;
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUpgradeLandRebornAdCount(prefs.UpgradeLandRebornAdCount() + 1);
    Grant();
}

void UpgradeLandLosePanel::OnPower() {
    if (!PanelButtons::IsUsable(powerBtn)) return;
    HostCallUtil::Instance().ReportEvent(Category::Landmark,
                                         EventName::tm_landmark_upgradefailed_energyclick,
                                         ReportEventType::tab, WayType::None);
    HttpManager::Instance().ReqUpgradeLandReborn();
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetUpgradeLandRebornPowerCount(prefs.UpgradeLandRebornPowerCount() + 1);
    Grant();
}

void UpgradeLandLosePanel::Grant() {
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPGRADE_LAND_REBORN);
    ModuleManager::Instance().Hide(ModuleType::UpgradeLandLosePanel);
}

}  // namespace client
