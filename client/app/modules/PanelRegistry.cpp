// The panel class of every ModuleType. A subsystem that builds a panel adds its line here; a
// ModuleType without a line cannot be shown (ModuleManager logs it).
#include "client/app/dialogs/AlertPanel.h"
#include "client/app/dialogs/LoadingPanel.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/profile/HandbookPanel.h"
#include "client/profile/PlayerInfoPanel.h"
#include "client/profile/SelectSexPanel.h"
#include "client/profile/SharePanel.h"
#include "client/rewards/AdOfferPanel.h"
#include "client/rewards/GetNewLevelBuildpanel.h"
#include "client/rewards/SuperDoublePanel.h"
#include "client/rewards/WatchAdRewardPanel.h"
#include "client/town/MainPanel.h"
#include "client/town/SwitchScenePanel.h"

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
}

}  // namespace client
