/*
 * Binds the gold button while the dialog is open and turns a tap into a claim through
 * GameController; OnShow and OnHide form a pair around that binding.
 */
#include "client/rewards/WatchAdRewardPanel.h"

#include "client/app/modules/ModuleManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/GameController.h"
#include "engine/core/Node.h"

namespace client {

void WatchAdRewardPanel::OnAwake() {
    isDialog = true;
    goldBtn = engine::NodeRef(GetNode()->Find("baseUI/goldBtn"));
}

void WatchAdRewardPanel::OnShow() {
    PanelButtons::Bind(goldBtn.Get(), this, [this] { OnGold(); });
}

void WatchAdRewardPanel::OnHide() {
    PanelButtons::Unbind(goldBtn.Get(), this);
}

void WatchAdRewardPanel::OnGold() {
    // The dialog closes before the claim is sent and does not wait for its answer.
    ModuleManager::Instance().Hide(ModuleType::WatchAdRewardPanel);
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_rewardad_click,
                                         ReportEventType::tab, WayType::None);
    GameController::Instance().ReqReceiveWatchAdReward();
}

}  // namespace client
