// The panel class of every ModuleType. A subsystem that builds a panel adds its line here; a
// ModuleType without a line cannot be shown (ModuleManager logs it).
#include "client/app/dialogs/AlertPanel.h"
#include "client/app/dialogs/LoadingPanel.h"
#include "client/app/modules/ModuleManager.h"
#include "client/events/GiftRainPanel.h"
#include "client/landmark/AcademyPanel.h"
#include "client/landmark/UpgradeLandLosePanel.h"
#include "client/landmark/UpgradeLandPanel.h"
#include "client/landmark/UpgradeLandWinPanel.h"
#include "client/net/login/LoginPanel.h"
#include "client/profile/HandbookPanel.h"
#include "client/profile/PlayerInfoPanel.h"
#include "client/profile/SelectSexPanel.h"
#include "client/profile/SharePanel.h"
#include "client/rewards/AdOfferPanel.h"
#include "client/rewards/GetNewLevelBuildpanel.h"
#include "client/rewards/SuperDoublePanel.h"
#include "client/rewards/TaskPanel.h"
#include "client/rewards/WatchAdRewardPanel.h"
#include "client/slot/SlotPanel.h"
#include "client/slot/SlotRewardPanel.h"
#include "client/slot/SlotWatchAdTipPanel.h"
#include "client/social/MessagePanel.h"
#include "client/social/RankPanel.h"
#include "client/social/SocialEventPanel.h"
#include "client/social/SocialPanel.h"
#include "client/social/VisitPanel.h"
#include "client/town/MainPanel.h"
#include "client/town/SwitchScenePanel.h"
// The new mayor's story and tutorial, the login reward and the offline earnings.
#include "client/rewards/GuidePanel.h"
#include "client/rewards/LoginRewardPanel.h"
#include "client/rewards/NewbieCartoonPanel.h"
#include "client/rewards/OfflineRewardPanel.h"

namespace client {

void RegisterPanels(ModuleManager& manager) {
    manager.RegisterPanel<AlertPanel>(ModuleType::AlertPanel);
    manager.RegisterPanel<LoadingPanel>(ModuleType::LoadingPanel);
    manager.RegisterPanel<LoginPanel>(ModuleType::LoginPanel);
    manager.RegisterPanel<MainPanel>(ModuleType::MainPanel);
    manager.RegisterPanel<SwitchScenePanel>(ModuleType::SwitchScenePanel);
    manager.RegisterPanel<GetNewLevelBuildpanel>(ModuleType::GetNewLevelBuildpanel);
    manager.RegisterPanel<SuperDoublePanel>(ModuleType::SuperDoublePanel);
    manager.RegisterPanel<AutoMergePanel>(ModuleType::AutoMergePanel);
    manager.RegisterPanel<LevelBoxPanel>(ModuleType::LevelBoxPanel);
    manager.RegisterPanel<WatchAdRewardPanel>(ModuleType::WatchAdRewardPanel);
    // The player's menu and what opens from it.
    manager.RegisterPanel<PlayerInfoPanel>(ModuleType::PlayerInfoPanel);
    manager.RegisterPanel<SelectSexPanel>(ModuleType::SelectSexPanel);
    manager.RegisterPanel<SharePanel>(ModuleType::SharePanel);
    manager.RegisterPanel<HandbookPanel>(ModuleType::HandbookPanel);
    // Landmarks and tasks.
    manager.RegisterPanel<AcademyPanel>(ModuleType::AcademyPanel);
    manager.RegisterPanel<UpgradeLandPanel>(ModuleType::UpgradeLandPanel);
    manager.RegisterPanel<UpgradeLandWinPanel>(ModuleType::UpgradeLandWinPanel);
    manager.RegisterPanel<UpgradeLandLosePanel>(ModuleType::UpgradeLandLosePanel);
    manager.RegisterPanel<TaskPanel>(ModuleType::TaskPanel);
    // Boxes and rains.
    manager.RegisterPanel<GiftRainPanel>(ModuleType::GiftRainPanel);
    // The slot machine.
    manager.RegisterPanel<SlotPanel>(ModuleType::SlotPanel);
    manager.RegisterPanel<SlotRewardPanel>(ModuleType::SlotRewardPanel);
    manager.RegisterPanel<SlotWatchAdTipPanel>(ModuleType::SlotWatchAdTipPanel);
    // The new mayor's story and tutorial, the login reward and the offline earnings.
    manager.RegisterPanel<NewbieCartoonPanel>(ModuleType::NewbieCartoonPanel);
    manager.RegisterPanel<GuidePanel>(ModuleType::GuidePanel);
    manager.RegisterPanel<LoginRewardPanel>(ModuleType::LoginRewardPanel);
    manager.RegisterPanel<OfflineRewardPanel>(ModuleType::OfflineRewardPanel);
    // Other mayors: the raid's intermission and the visit.
    manager.RegisterPanel<SocialEventPanel>(ModuleType::SocialEventPanel);
    manager.RegisterPanel<VisitPanel>(ModuleType::VisitPanel);
    manager.RegisterPanel<SocialPanel>(ModuleType::SocialPanel);
    manager.RegisterPanel<MessagePanel>(ModuleType::MessagePanel);
    manager.RegisterPanel<RankPanel>(ModuleType::RankPanel);
}

}  // namespace client
