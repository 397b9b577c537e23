/*
 * Registers callbacks that capture nothing and look up their controller only when they run, so the
 * wiring itself starts neither controller and needs no repeat after GameController::Reset.
 */
#include "client/town/ConnectTown.h"

#include "client/net/HttpManager.h"
#include "client/net/login/LoginPanel.h"
#include "client/slot/SlotController.h"
#include "client/town/GameController.h"

namespace client {

void ConnectTown() {
    HttpManager::Links& links = HttpManager::Instance().GetLinks();
    links.releasePendingBoardCommand = [] { GameController::Instance().ForgetPendingCommand(); };
    links.freshMap = [](const net::ConfigData& data) { GameController::Instance().FreshMap(data); };
    links.initSlotController = [] { SlotController::Instance().Init(); };
    LoginPanel::SetEnterGame([] { GameController::Instance().Init(); });
}

}  // namespace client
