/*
 * Returns the game's singletons to their starting state one group at a time, finishing with the
 * engine's own reset. Timers go first, so no callback scheduled under the old state is left
 * waiting while the services are taken apart.
 */
#include "client/app/ProcessState.h"

#include "client/app/core/Timers.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/net/HttpManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/GuideController.h"
#include "client/slot/SlotController.h"
#include "client/social/VisitController.h"
#include "engine/app/ProcessState.h"

namespace client {

namespace {

// Used for both GamesManager and GlobalDispatcher, since each instance has its own listeners and
// flags to clear.
void ResetFlags(GamesManager& flags) {
    flags.RemoveAllEventListender();
    flags.SetIsOpenLog(false);
    flags.IsPlaying = false;
    flags.IsSkipLevel = false;
    flags.GameModel = GamesManager::Model::NONE;
}

}  // namespace

void ResetProcessState() {
    SetTimeout::ClearAll();
    SetInterval::ClearAll();

    ModuleManager& modules = ModuleManager::Instance();
    modules.SetServerReturnDispatcher(nullptr);
    modules.RemoveAllEventListender();
    // Runs after the listeners are removed; the other way round, any listener it registers here
    // would be lost.
    modules.Setup();

    HttpManager& http = HttpManager::Instance();
    http.RemoveAllEventListender();
    http.GetLinks() = {};
    LoginPanel::SetEnterGame(nullptr);

    AdMananger& ads = AdMananger::Instance();
    // Done while the SDK and user data are still attached; the lines below then detach them.
    ads.Reset();
    ads.RemoveAllEventListender();
    ads.SetSdk(nullptr);
    ads.SetUserData(nullptr);
    ads.SetReqTaskAdTime(nullptr);
    HostCallUtil& host = HostCallUtil::Instance();
    host.SetHost(nullptr);
    host.RemoveAllEventListender();
    host.SetBuildSettings({});

    SlotController::Instance().Reset();
    GuideController::Instance().Reset();
    VisitController::Instance().Reset();

    ResetFlags(GamesManager::Instance());
    ResetFlags(GlobalDispatcher::Instance());
    ResourceManager::ClearCaches();

    engine::ResetProcessState();
}

}  // namespace client
