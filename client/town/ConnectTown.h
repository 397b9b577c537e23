#pragma once

namespace client {

// Plugs the town into the request layer and the login: the pipeline's board repairs
// (`HttpManager::Links`) reach the town controller's guard and map reload, the profile starts
// the slot controller's energy countdown, and entering the game runs `GameController::Init`.
// Call once after `HttpManager::Setup`.
void ConnectTown();

}  // namespace client
