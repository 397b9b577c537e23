// The request layer's account, reward and list commands: the daily login reward, the message box
// and the rankings. The handlers keep the lists the panels show; a failed command leaves the
// previous list in place.
#include "client/app/core/Debug.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/slot/SlotController.h"
#include "client/town/GameController.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/SocialRecords.h"

namespace client {

namespace {

using net::CmdEnum;

constexpr float kToastSeconds = 1.5f;

}  // namespace

// --- requests ------------------------------------------------------------------------------

void HttpManager::ReqLoginReward(int32_t isDouble) {
    loginRewardForm_.is_double = isDouble;
    Send(CmdEnum::LOGIN_REWARD, &loginRewardForm_,
         ResultHandler::Bind<&HttpManager::OnLoginReward>(this));
}

void HttpManager::ReqMessageList() {
    // Page 1 with a page size of 50 is the only page requested, and its answer replaces the kept
    // list instead of extending it.
    messageForm_.page_name = 1;
    messageForm_.page_size = 50;
    Send(CmdEnum::MESSAGE_LIST, &messageForm_,
         ResultHandler::Bind<&HttpManager::OnMessageList>(this));
}

void HttpManager::ReqDeleteMessage(int32_t messageId) {
    deleteMessageForm_.message_id = messageId;
    Send(CmdEnum::DELETE_MESSAGE, &deleteMessageForm_,
         ResultHandler::Bind<&HttpManager::OnDeleteMessage>(this));
}

void HttpManager::ReqRankList() {
    const int64_t now = CommonUtil::GetTimeStamp();
    // The stored time is the arrival time plus 60, so a list received at 1000 stores 1060: at 1060
    // the difference is 0 and the list is reused, at 1061 it is 1 and a request goes out. Without
    // a held list the stored time doesn't matter, and the request is sent.
    if (rankList_ && now - PrefsManager::Instance().ReqRankCdTime() < 1) {
        // The list of the last minute stands: the waiting rank panel opens with it.
        Announce(CmdEnum::RANK_LIST, true);
        // OnRankList does not run on this path, so reusing the list never extends its hold.
        return;
    }
    Send(CmdEnum::RANK_LIST, nullptr, ResultHandler::Bind<&HttpManager::OnRankList>(this));
}

// --- answers -------------------------------------------------------------------------------

bool HttpManager::OnLoginReward(std::string_view text) {
    net::LoginReceiveReward answer;
    // Parsing comes before any change, so a malformed answer leaves coins, energy and town
    // untouched; returning false makes HandleAnswer announce the command as failed.
    if (!net::ParseText(text, answer)) return false;
    const net::LoginRewardData& d = answer.data;
    // The reward is applied to the held profile, so without one even a success of 1 takes the
    // failure branch below.
    if (d.success == 1 && userData_) {
        if (d.coins > 0) {
            userData_->profile.coins += d.coins;
            AnnounceResource("COIN", d.coins);
        }
        // An energy of -1 leaves the slot machine and the profile's energy alone, while 0 is
        // applied like any other value.
        if (d.power.energy != -1) {
            SlotController::Instance().Init();
            CommonUtil::PowerEffect();
            ChangeEnergy(d.power, userData_->profile.energy);
        }
        GameController& town = GameController::Instance();
        for (const net::BuildInfo& box : d.build_box) {
            // Entries with land_id -1 name no land to update and are skipped.
            if (box.land_id != -1) town.UpdateMapInfoByBuildBox(box);
        }
        town.preBuildInfo = d.pre_build_info;
        town.GetLandMark(d.land_mark_info);
        // Raised after the boxes, pre_build_info and landmark data are handed over, so listeners
        // find the town already updated.
        GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_BUILD);
    } else {
        // Success 2 has its own toast for a reward already collected; any other value gets the
        // general failure text.
        const std::string_view toast =
            d.success == 2 ? Constant::LOGIN_REWARD_GETTED : Constant::RECEIVE_REWARD_FAIL;
        PopMessageUtil::Instance().ShowSimpleItem(std::string(toast),
                                                  PopMessageUtil::POPTYPE::normal, kToastSeconds);
    }
    // Raised for a refused reward too, and the true below means SERVER_RETURN also reports
    // success: it says the answer was readable, not that a reward was given.
    DispatchEvent(EventType::LOGIN_REWARD);
    return true;
}

bool HttpManager::OnMessageList(std::string_view text) {
    net::Message answer;
    if (!net::ParseText(text, answer)) return false;
    messageModelList_ = std::move(answer.data.list);
    // Receiving the list clears the unread mark locally, without waiting for a new profile.
    if (userData_) userData_->profile.msg_red_point = 0;
    DispatchEvent(EventType::MESSAGE_LIST);
    return true;
}

bool HttpManager::OnDeleteMessage(std::string_view text) {
    net::Data answer;  // nothing of the answer is read beyond its envelope
    if (!net::ParseText(text, answer)) return false;
    net::DeleteMessageForm sent;
    // With several deletions queued, deleteMessageForm_ already holds the latest id, so the id
    // comes from the form sent with this answer; the member is only the fallback when that text
    // can't be parsed.
    if (!net::ParseText(SentForm(), sent)) sent = deleteMessageForm_;
    for (auto it = messageModelList_.begin(); it != messageModelList_.end(); ++it) {
        if (it->message_id == sent.message_id) {
            messageModelList_.erase(it);
            // The erase invalidates the iterator, so the loop must stop here; an id no longer in
            // the list simply removes nothing.
            break;
        }
    }
    DispatchEvent(EventType::DELETE_MESSAGE);
    return true;
}

bool HttpManager::OnRankList(std::string_view text) {
    net::Rank answer;
    if (!net::ParseText(text, answer)) return false;
    rankList_ = std::move(answer.data);
    // The hold starts when the answer arrives, not when it was requested, and a failed parse above
    // leaves the old time in place.
    PrefsManager::Instance().SetReqRankCdTime(CommonUtil::GetTimeStamp() + kRankHoldSeconds);
    return true;
}

}  // namespace client
