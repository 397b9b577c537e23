// The request layer's slot commands: for now the energy refresh that ends the energy countdown.
#include "client/net/HttpManager.h"
#include "client/slot/SlotController.h"
#include "protocol/records/SlotRecords.h"

namespace client {

void HttpManager::ReqSlotConfig(bool isShowLoading) {
    Send(net::CmdEnum::SLOT_CONFIG, nullptr, ResultHandler::Bind<&HttpManager::OnSlotConfig>(this),
         isShowLoading);
}

bool HttpManager::OnSlotConfig(std::string_view text) {
    net::SlotConfig answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) ChangeEnergy(answer.data.energy, userData_->profile.energy);
    SlotController::Instance().RepConfig(answer.data);
    return true;
}

}  // namespace client
