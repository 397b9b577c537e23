// The panel class of every ModuleType. A subsystem that builds a panel adds its line here; a
// ModuleType without a line cannot be shown (ModuleManager logs it).
#include "client/app/dialogs/AlertPanel.h"
#include "client/app/dialogs/LoadingPanel.h"
#include "client/app/modules/ModuleManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/town/MainPanel.h"

namespace client {

void RegisterPanels(ModuleManager& manager) {
    manager.RegisterPanel<AlertPanel>(ModuleType::AlertPanel);
    manager.RegisterPanel<LoadingPanel>(ModuleType::LoadingPanel);
    manager.RegisterPanel<LoginPanel>(ModuleType::LoginPanel);
    manager.RegisterPanel<MainPanel>(ModuleType::MainPanel);
}

}  // namespace client
