// The request layer's landmark commands: the land-upgrade challenge (its step, a continue paid
// with energy, a won step) and the academy's opening. The income doubling itself is a town
// command (TownRequests.cpp).
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/landmark/AcademyPanel.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/slot/SlotController.h"
#include "client/town/GameController.h"
#include "protocol/records/LandmarkRecords.h"

namespace client {

using net::CmdEnum;

// Sends no form. The answer replaces the held challenge step in OnOpenUpgradeLandPanel.
void HttpManager::ReqOpenUpgradeLandPanel() {
    Send(CmdEnum::OPEN_UPGRADE_LAND_PANEL, nullptr,
         ResultHandler::Bind<&HttpManager::OnOpenUpgradeLandPanel>(this));
}

void HttpManager::ReqUpgradeLandReborn() {
    // The form is a member reused by each call, so its field is written again right before
    // sending.
    upgradeLandRebornForm_.reduce_type = 0;
    Send(CmdEnum::UPGRADE_LAND_REBORN, &upgradeLandRebornForm_,
         ResultHandler::Bind<&HttpManager::OnUpgradeLandReborn>(this));
}

void HttpManager::ReqUpgradeLandSuccess() {
    Send(CmdEnum::UPGRADE_LAND_SUCCESS, nullptr,
         ResultHandler::Bind<&HttpManager::OnUpgradeLandSuccess>(this));
}

void HttpManager::ReqOpenLandmarkPanel(int32_t type) {
    openLandmarkPanelForm_.land_mark_id = type;
    Send(CmdEnum::OPEN_LANDMARK_PANEL, &openLandmarkPanelForm_,
         ResultHandler::Bind<&HttpManager::OnOpenLandmarkPanel>(this));
}

bool HttpManager::OnOpenUpgradeLandPanel(std::string_view text) {
    net::OpenUpgradeLandPanel answer;
    if (!net::ParseText(text, answer)) return false;
    UpgradeLandPanel::info = answer.data;
    // Dispatched after the step is stored, so a listener that reads UpgradeLandPanel::info finds
    // the new one.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CONTINUE_UPGRADE_LAND);
    return true;
}

bool HttpManager::OnUpgradeLandReborn(std::string_view text) {
    net::UpgradeLandReborn answer;
    if (!net::ParseText(text, answer)) return false;
    // Until OnUserProfile has filled userData_ there is no energy record to update; the slot
    // controller is initialised either way, after the energy.
    if (userData_) ChangeEnergy(answer.data.energy, userData_->profile.energy);
    SlotController::Instance().Init();
    return true;
}

bool HttpManager::OnUpgradeLandSuccess(std::string_view text) {
    // The answer uses the same record as opening the panel: it brings the step that follows the
    // won one.
    net::OpenUpgradeLandPanel answer;
    if (!net::ParseText(text, answer)) return false;
    // The step just won is the one held before this answer: its land takes its new bonus.
    const net::OpenUpgradeLandPanelData won = UpgradeLandPanel::info;
    GameController::Instance().UpdateGoldLandAddPercent(won);
    // This overwrites the held step, so the copy must be taken before it. If the held percent is
    // 20 and the answer says 30, the land bonus and the win panel both use 20, while the panel's
    // info now holds 30.
    UpgradeLandPanel::info = answer.data;
    PrefsManager& prefs = PrefsManager::Instance();
    // Both counts of continues belong to the step just finished, so the next one starts from zero.
    prefs.SetUpgradeLandRebornAdCount(0);
    prefs.SetUpgradeLandRebornPowerCount(0);
    ModuleManager::Instance().Show(ModuleType::UpgradeLandWinPanel, int32_t{won.percent});
    return true;
}

bool HttpManager::OnOpenLandmarkPanel(std::string_view text) {
    net::OpenLandmarkPanel answer;
    if (!net::ParseText(text, answer)) return false;
    // Only stored: no event goes out from here, so code that shows the academy has to read the
    // info itself.
    AcademyPanel::info = answer.data;
    return true;
}

}  // namespace client
