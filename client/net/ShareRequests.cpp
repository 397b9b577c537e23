// The request layer's share reward: energy for sharing the game.
#include "client/app/core/Debug.h"
#include "client/net/HttpManager.h"
#include "client/slot/SlotController.h"
#include "client/social/VisitController.h"
#include "protocol/records/SocialRecords.h"

namespace client {

void HttpManager::ReqReceiveShareReward() {
    receiveShareRewardForm_.reward_type = 1;
    Send(net::CmdEnum::RECEIVE_SHARE_REWARD, &receiveShareRewardForm_,
         ResultHandler::Bind<&HttpManager::OnReceiveShareReward>(this));
}

bool HttpManager::OnReceiveShareReward(std::string_view text) {
    net::ReceiveShareReward answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) {
        // A negative energy marks an answer that brought none, so the last known value stays; zero
        // is a real amount and is applied.
        if (answer.data.energy.energy >= 0) {
            ChangeEnergy(answer.data.energy, userData_->profile.energy);
        } else {
            Debug::LogWarning("HttpManager: a share reward without energy; kept as it was");
        }
    }
    // Runs even when no energy was applied, but after the update, so that the slot controller
    // starts from the current record.
    SlotController::Instance().Init();
    VisitController::Instance().isShare = true;
    // Comes last, so listeners already find isShare set and the energy updated.
    DispatchEvent(EventType::RECEIVE_SHARE_REWARD);
    return true;
}

}  // namespace client
