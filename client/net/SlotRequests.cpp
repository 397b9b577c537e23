// The request layer's slot machine commands: the energy refresh, the spin, the claim of a win and
// the cool-down shortened by a video. Each handler applies its answer in a fixed order: the slot
// controller, the player's records, then the events.
#include <string>

#include "client/app/core/Debug.h"
#include "client/app/events/GamesManager.h"
#include "client/net/HttpManager.h"
#include "client/slot/SlotController.h"
#include "client/town/GameController.h"
#include "protocol/records/SlotRecords.h"

namespace client {

void HttpManager::ReqSlotConfig(bool isShowLoading) {
    Send(net::CmdEnum::SLOT_CONFIG, nullptr, ResultHandler::Bind<&HttpManager::OnSlotConfig>(this),
         isShowLoading);
}

void HttpManager::ReqSlotSubmit() {
    Send(net::CmdEnum::SLOT_SUBMIT, &slotForm_,
         ResultHandler::Bind<&HttpManager::OnSlotSubmit>(this));
}

void HttpManager::ReqReceiveSlotReward(const std::string& randStr, int32_t isDouble) {
    receiveSlotRewardForm_.rand_string = randStr;
    receiveSlotRewardForm_.is_double = isDouble;
    Send(net::CmdEnum::SLOT_RECEIVE_REWARD, &receiveSlotRewardForm_,
         ResultHandler::Bind<&HttpManager::OnReceiveSlotReward>(this));
}

void HttpManager::ReqSlotReduceCD() {
    Send(net::CmdEnum::SLOT_REDUCE_CD, &slotForm_,
         ResultHandler::Bind<&HttpManager::OnSlotReduceCD>(this));
}

bool HttpManager::OnSlotConfig(std::string_view text) {
    net::SlotConfig answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) ChangeEnergy(answer.data.energy, userData_->profile.energy);
    SlotController::Instance().RepConfig(answer.data);
    return true;
}

bool HttpManager::OnSlotSubmit(std::string_view text) {
    net::SlotSubmit answer;
    if (!net::ParseText(text, answer)) return false;
    net::SlotSubmitData& data = answer.data;
    std::string why;
    if (!SlotController::IsPlayable(data, &why)) {
        // Shown as a spin that wins nothing: the reels stop, nothing is claimed, the machine is
        // free again. An energy the answer lacks stays as last known.
        Debug::LogWarning("HttpManager: a spin answer that cannot be shown ({}); it wins nothing",
                          why);
        SlotController::MakeNeutral(data);
    }
    SlotController& slot = SlotController::Instance();
    slot.RepSubmit(data);
    if (userData_ && data.energy.energy >= 0) {
        ChangeEnergy(data.energy, userData_->profile.energy);
        slot.Init();
    }
    return true;
}

bool HttpManager::OnReceiveSlotReward(std::string_view text) {
    net::ReceiveSlotReward answer;
    if (!net::ParseText(text, answer)) return false;
    const net::ReceiveUpgradeRewardData& data = answer.data;
    GameController::Instance().preBuildInfo = data.pre_build_info;
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_BUILD);
    SlotController& slot = SlotController::Instance();
    slot.RepReceiveReward();
    if (data.add_coin != 0) {
        if (userData_) userData_->profile.coins = data.coin;
        AnnounceResource("COIN", data.add_coin);
    }
    if (data.energy.energy >= 0 && userData_) {
        ChangeEnergy(data.energy, userData_->profile.energy);
        slot.Init();
    }
    DispatchEvent(EventType::SLOT_REWARD);
    return true;
}

bool HttpManager::OnSlotReduceCD(std::string_view text) {
    net::SlotReduceCD answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) {
        if (answer.data.energy.energy >= 0) {
            ChangeEnergy(answer.data.energy, userData_->profile.energy);
        } else {
            Debug::LogWarning("HttpManager: a cool-down answer without energy; kept as it was");
        }
        userData_->profile.ad_recovery_power_times -= 1;
    }
    SlotController::Instance().Init();
    return true;
}

}  // namespace client
