// The request layer's town and event commands: buying, merging, selling and boxing buildings,
// the coin ping, land, income doubling, gift and coin rain, the main gift box and the offline
// coins. Each handler applies its answer in a fixed order: the town controller, the player's
// records, then the events.
#include <algorithm>

#include "client/app/core/Debug.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/Constant.h"
#include "client/net/HttpManager.h"
#include "client/slot/SlotController.h"
#include "client/town/GameController.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/TownRecords.h"

namespace client {

namespace {

using net::CmdEnum;

constexpr float kToastSeconds = 1.5f;

// The form of the answer being handled as it was sent; the reusable form when the sent text
// cannot be read back (it always can: the pipeline wrote it).
template <typename Form>
Form SentAs(const HttpManager& http, const Form& reusable) {
    // Requests overwrite the reusable member forms, so a handler cannot rely on them to learn what
    // its own answer belongs to. If a merge from 7 to 8 is requested while the answer for 3 to 5
    // is under way, composeBuildForm_ already holds 7 and 8, while the sent text still gives 3 and
    // 5.
    Form sent;
    if (net::ParseText(http.SentForm(), sent)) return sent;
    Debug::LogWarning("HttpManager: the sent form could not be read back");
    return reusable;
}

// The event carries no payload, so a handler must store the new preBuildInfo before it calls this;
// a listener that looks it up on the event would otherwise find the old one.
void RaiseUpdateBuild() {
    GlobalDispatcher::Instance().DispatchEvent(EventType::UPDATE_BUILD);
}

}  // namespace

// --- shared --------------------------------------------------------------------------------

void HttpManager::ChangeEnergy(const net::Energy& newEnergy, const net::Energy& oldEnergy) {
    if (!userData_) return;
    // The difference must be taken before the profile is written: the handlers pass
    // userData_->profile.energy itself as oldEnergy, so after the assignment both references would
    // hold the same number and the gain would be 0. With 20 stored and 25 in the answer, 5 is
    // announced; with 20 and 12, -8 is.
    const int32_t gained = newEnergy.energy - oldEnergy.energy;
    userData_->profile.energy = newEnergy;
    AnnounceResource("POWER", gained);
}

// This announces a change but alters no total; the handlers write the profile themselves.
// USER_PROFILE also announces the arrival of the whole profile, so a listener has to tell the two
// apart by their payload, as LoginPanel::OnUserProfile does.
void HttpManager::AnnounceResource(std::string_view type, double addNum) {
    DispatchEvent(EventType::USER_PROFILE, net::ResData{std::string(type), addNum});
}

// --- requests ------------------------------------------------------------------------------

void HttpManager::ReqBuyBuild(int32_t mapID, int32_t isSuper, int32_t isWatch) {
    // The form is a member rather than a local, so the address given to Send stays valid after
    // this method returns. Its fields must be set before the call.
    buyBuildForm_.map_id = mapID;
    buyBuildForm_.is_super = isSuper;
    buyBuildForm_.is_watch = isWatch;
    Send(CmdEnum::BUY_BUILD, &buyBuildForm_, ResultHandler::Bind<&HttpManager::OnBuyBuild>(this));
}

// The land the building leaves goes out as from_land_id and the land it is merged into as
// to_land_id. OnComposeBuild hands the same sent form to the town controller, so swapping the two
// here would turn the merge round there as well.
void HttpManager::ReqComposeBuild(int32_t mapID, int32_t moveIndex, int32_t composeIndex) {
    composeBuildForm_.map_id = mapID;
    composeBuildForm_.from_land_id = moveIndex;
    composeBuildForm_.to_land_id = composeIndex;
    Send(CmdEnum::COMPOSE_BUILD, &composeBuildForm_,
         ResultHandler::Bind<&HttpManager::OnComposeBuild>(this));
}

void HttpManager::ReqDestroyBuild(int32_t mapID, int32_t landID) {
    destroyBuildForm_.map_id = mapID;
    destroyBuildForm_.land_id = landID;
    Send(CmdEnum::DESTROY_BUILD, &destroyBuildForm_,
         ResultHandler::Bind<&HttpManager::OnDestroyBuild>(this));
}

void HttpManager::ReqReceiveUpgradeReward(int32_t mapID, int32_t buildID, int32_t isDouble,
                                          const std::string& randStr) {
    receiveUpgradeRewardForm_.map_id = mapID;
    receiveUpgradeRewardForm_.build_id = buildID;
    receiveUpgradeRewardForm_.is_double = isDouble;
    receiveUpgradeRewardForm_.rand_string = randStr;
    Send(CmdEnum::RECEIVE_UPGRADE_REWARD, &receiveUpgradeRewardForm_,
         ResultHandler::Bind<&HttpManager::OnReceiveUpgradeReward>(this));
}

void HttpManager::ReqOpenBuildBox(int32_t mapID, int32_t landID) {
    openBuildBoxForm_.map_id = mapID;
    openBuildBoxForm_.land_id = landID;
    Send(CmdEnum::OPEN_BUILD_BOX, &openBuildBoxForm_,
         ResultHandler::Bind<&HttpManager::OnOpenBuildBox>(this));
}

void HttpManager::ReqContinueBuildBox(int32_t mapID) {
    continueBuildBoxForm_.map_id = mapID;
    Send(CmdEnum::CONTINUE_BUILD_BOX, &continueBuildBoxForm_,
         ResultHandler::Bind<&HttpManager::OnContinueBuildBox>(this));
}

void HttpManager::ReqHeart(int32_t mapID) {
    (void)mapID;
    // One ping waits or is under way at a time: a ping that hangs takes longer than the pause
    // between two, so on a bad network the queue would otherwise grow without end and every
    // board command would wait behind a row of pings. The one that goes brings the latest
    // total anyway.
    if (std::any_of(httpQueue_.begin(), httpQueue_.end(), [](const HttpQueue& entry) {
            // The match is by command alone, whatever the map, and looks at the whole queue. A
            // second ping is therefore dropped, not delayed.
            return entry.type == CmdEnum::BUILD_PRODUCT_COIN;
        }))
        return;
    // The form goes out as it stands. The online box, the abandoned purchase and the coin rain pig
    // share it, so a field set for one of these commands would travel with the others too.
    Send(CmdEnum::BUILD_PRODUCT_COIN, &buildProductCoinForm_,
         ResultHandler::Bind<&HttpManager::OnHeart>(this));
}

void HttpManager::ReqOnlineBuildBox() {
    Send(CmdEnum::ONLINE_BUILD_BOX, &buildProductCoinForm_,
         ResultHandler::Bind<&HttpManager::OnOnlineBuildBox>(this));
}

void HttpManager::ReqAbandonBuyBuild() {
    Send(CmdEnum::ABANDON_BUY_BUILD, &buildProductCoinForm_,
         ResultHandler::Bind<&HttpManager::OnAbandonBuyBuild>(this));
}

void HttpManager::ReqDoubleBuildIncome(int32_t mapID, int32_t type) {
    doubleBuildIncomeForm_.map_id = mapID;
    doubleBuildIncomeForm_.start_type = type;
    Send(CmdEnum::DOUBLE_BUILD_INCODE, &doubleBuildIncomeForm_,
         ResultHandler::Bind<&HttpManager::OnDoubleBuildIncome>(this));
}

void HttpManager::ReqOpenLand(int32_t landIndex) {
    openLandForm_.land_index = landIndex;
    Send(CmdEnum::OPEN_LAND, &openLandForm_, ResultHandler::Bind<&HttpManager::OnOpenLand>(this));
}

void HttpManager::ReqReceiveWatchIntAdReward(int32_t mapID, const std::string& randStr) {
    watchIntAdForm_.map_id = mapID;
    watchIntAdForm_.rand_string = randStr;
    Send(CmdEnum::RECEIVE_WATCH_INT_AD_REWARD, &watchIntAdForm_,
         ResultHandler::Bind<&HttpManager::OnReceiveWatchIntAdReward>(this));
}

void HttpManager::ReqStartGiftRain(int32_t mapID, int32_t giftRainID, int32_t type) {
    startGiftRainForm_.map_id = mapID;
    startGiftRainForm_.gift_rain_id = giftRainID;
    startGiftRainForm_.start_type = type;
    Send(CmdEnum::START_GIFT_RAIN, &startGiftRainForm_,
         ResultHandler::Bind<&HttpManager::OnStartGiftRain>(this));
}

void HttpManager::ReqStartCoinRain(int32_t type) {
    // Shares its form with ReqStartGiftRain and sets just the start type; the other fields keep
    // their earlier values.
    startGiftRainForm_.start_type = type;
    Send(CmdEnum::START_COIN_RAIN, &startGiftRainForm_,
         ResultHandler::Bind<&HttpManager::OnStartCoinRain>(this));
}

void HttpManager::ReqReceiveCoinRainPig() {
    Send(CmdEnum::RECEIVE_COIN_RAIN_PIG, &buildProductCoinForm_,
         ResultHandler::Bind<&HttpManager::OnReceiveCoinRainPig>(this));
}

void HttpManager::ReqMainBoxReward() {
    // A claim goes out in status 1 alone. OnMainBoxReward sets 2, so another tap after the answer
    // sends nothing until a box_list with status 1 arrives, as OnComposeBuild can bring one.
    if (!userData_ || userData_->box_list.status != 1) return;
    mainBoxForm_.level = userData_->box_list.level;
    Send(CmdEnum::MAIN_BOX_REWARD, &mainBoxForm_,
         ResultHandler::Bind<&HttpManager::OnMainBoxReward>(this));
}

void HttpManager::ReqOfflineReward(int32_t isDouble) {
    loginRewardForm_.is_double = isDouble;
    Send(CmdEnum::OFFLINE_REWARD, &loginRewardForm_,
         ResultHandler::Bind<&HttpManager::OnOfflineReward>(this));
}

void HttpManager::ReqOfflineCoin() {
    // No form goes with this command, so its handler has to work from the answer alone.
    Send(CmdEnum::OFFLINE_COIN, nullptr, ResultHandler::Bind<&HttpManager::OnOfflineCoin>(this));
}

// --- answers -------------------------------------------------------------------------------

bool HttpManager::OnBuyBuild(std::string_view text) {
    net::BuyBuild answer;
    // Parsing comes before any change, here and in the other handlers, so an answer that cannot be
    // read returns false and leaves the town and the records as they were.
    if (!net::ParseText(text, answer)) return false;
    const net::BuyBuildData& data = answer.data;
    GameController::Instance().RepBuyBuild(data);
    if (!userData_) return true;
    // -1 marks a value the answer does not bring, and the stored one stays. A coin of 500 replaces
    // the total, a coin of 0 is a real total and is stored too, and -1 neither changes nor
    // announces anything.
    if (data.coin != -1) {
        userData_->profile.coins = data.coin;
        // The amount is 0 because a purchase brings no gain. The total is stored first, so a
        // listener that reads the profile finds the new value.
        AnnounceResource("ONLY_RENDER_COIN", 0);
    }
    if (data.buy_build_ad_times != -1)
        userData_->profile.buy_build_ad_times = data.buy_build_ad_times;
    return true;
}

bool HttpManager::OnComposeBuild(std::string_view text) {
    net::Compose answer;
    if (!net::ParseText(text, answer)) return false;
    GameController::Instance().RepComposeBuild(SentAs(*this, composeBuildForm_), answer.data);
    // The whole box record is replaced before MAIN_BOX_REWARD goes out: the event has no payload,
    // so its listeners must be able to look the new state up.
    if (userData_) userData_->box_list = answer.data.box_list;
    DispatchEvent(EventType::MAIN_BOX_REWARD);
    return true;
}

bool HttpManager::OnReceiveUpgradeReward(std::string_view text) {
    net::ReceiveUpgradeReward answer;
    if (!net::ParseText(text, answer)) return false;
    const net::ReceiveUpgradeRewardData& data = answer.data;
    // The server sends the new total, and add_coin serves the announcement alone; adding it here
    // as well would count the reward twice. With coin 1200 and add_coin 200 the profile ends at
    // 1200, not 1400.
    if (userData_) userData_->profile.coins = data.coin;
    AnnounceResource("COIN", data.add_coin);
    DispatchEvent(EventType::GET_NEW_BUILD_REWARD);
    GameController& town = GameController::Instance();
    town.preBuildInfo = data.pre_build_info;
    RaiseUpdateBuild();
    town.GetLandMark(data.land_mark_info);
    return true;
}

bool HttpManager::OnDestroyBuild(std::string_view text) {
    net::DestroyBuild answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) userData_->profile.coins = answer.data.coin;
    AnnounceResource("COIN", answer.data.add_coin);
    // The sent form goes along because it names the map and the land that the sale was asked for,
    // which destroyBuildForm_ may no longer do once another sale is requested.
    GameController::Instance().RepDestroyBuild(SentAs(*this, destroyBuildForm_), answer.data);
    return true;
}

bool HttpManager::OnMainBoxReward(std::string_view text) {
    net::MainBoxReward answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) {
        // This answer brings the gain and not the total, so it is added: 1000 coins and a
        // reward_coin of 300 make 1300. Handling the same answer twice would pay twice, unlike in
        // the handlers that store a total.
        userData_->profile.coins += answer.data.reward_coin;
        // Status 2 closes the box on both sides: ReqMainBoxReward sends nothing for it, and the
        // MainRewardBox gate in AdMananger refuses its advertisement.
        userData_->box_list.status = 2;
    }
    AnnounceResource("COIN", answer.data.reward_coin);
    DispatchEvent(EventType::MAIN_BOX_REWARD);
    GameController::Instance().preBuildInfo = answer.data.pre_build_info;
    RaiseUpdateBuild();
    return true;
}

bool HttpManager::OnReceiveWatchIntAdReward(std::string_view text) {
    net::ReceiveWatchIntAdReward answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) userData_->profile.coins = answer.data.coin;
    AnnounceResource("COIN", answer.data.add_coin);
    GameController::Instance().preBuildInfo = answer.data.pre_build_info;
    RaiseUpdateBuild();
    return true;
}

bool HttpManager::OnStartGiftRain(std::string_view text) {
    net::StartGiftRain answer;
    if (!net::ParseText(text, answer)) return false;
    // Read back once and kept, since two of its fields are needed below: start_type decides
    // whether the advertisement count drops, and gift_rain_id tells the controller which rain was
    // started.
    const net::StartGiftRainForm sent = SentAs(*this, startGiftRainForm_);
    if (userData_) {
        if (answer.data.energy.energy != -1) {
            ChangeEnergy(answer.data.energy, userData_->profile.energy);
            // Runs after ChangeEnergy, so the profile already holds the new energy when the slot
            // controller is set up again. With an energy of -1 neither step happens.
            SlotController::Instance().Init();
        }
        // A start of type 0 takes one from the stored count, so 3 becomes 2. The count is worked
        // out here, whereas OnStartCoinRain stores the one the server sends.
        if (sent.start_type == 0) userData_->profile.gift_rain_ad_times -= 1;
    }
    GameController::Instance().RepStartGiftRain(sent.gift_rain_id, answer.data);
    return true;
}

bool HttpManager::OnOpenBuildBox(std::string_view text) {
    net::OpenBuildBox answer;
    if (!net::ParseText(text, answer)) return false;
    // No player record changes here and no event is raised; what follows from the answer is left
    // to the controller, as in the next two box handlers.
    GameController::Instance().RepOpenBuildBox(answer.data);
    return true;
}

bool HttpManager::OnContinueBuildBox(std::string_view text) {
    net::ContinueBuildBox answer;
    if (!net::ParseText(text, answer)) return false;
    GameController::Instance().RepContinueBuildBox(answer.data);
    return true;
}

bool HttpManager::OnOnlineBuildBox(std::string_view text) {
    net::OnlineBuildBox answer;
    if (!net::ParseText(text, answer)) return false;
    GameController::Instance().RepOnlineBuildBox(answer.data);
    return true;
}

bool HttpManager::OnHeart(std::string_view text) {
    net::Heart answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) userData_->profile.coins = answer.data.coin;
    AnnounceResource("ONLY_RENDER_COIN", answer.data.add_coin);
    // The event carries a pointer into the local answer. A listener may read it during the
    // dispatch but must not keep it, because the record is gone once this handler returns.
    DispatchEvent(EventType::HEART_SYNC, static_cast<const net::HeartData*>(&answer.data));
    GameController::Instance().RepHeart(answer.data);
    return true;
}

bool HttpManager::OnDoubleBuildIncome(std::string_view text) {
    net::DoubleBuildIncome answer;
    if (!net::ParseText(text, answer)) return false;
    GameController::Instance().RepDoubleBuildIncome(answer.data.land_mark_info);
    // The null check has to stand here although ChangeEnergy makes one too: the old energy is
    // reached through userData_ in the argument itself, before ChangeEnergy is entered.
    if (userData_ && answer.data.energy.energy != -1)
        ChangeEnergy(answer.data.energy, userData_->profile.energy);
    return true;
}

bool HttpManager::OnOfflineReward(std::string_view text) {
    net::OfflineReward answer;
    if (!net::ParseText(text, answer)) return false;
    // A refused claim is still a readable answer. It adds no coins and shows the toast, but
    // OFFLINE_REWARD goes out and the handler returns true in either case, so a listener cannot
    // take the event as proof of payment.
    if (answer.data.success == 1) {
        AnnounceResource("COIN", answer.data.coins);
        if (userData_) userData_->profile.coins += answer.data.coins;
    } else {
        PopMessageUtil::Instance().ShowSimpleItem(std::string(Constant::RECEIVE_REWARD_FAIL),
                                                  PopMessageUtil::POPTYPE::normal, kToastSeconds);
    }
    DispatchEvent(EventType::OFFLINE_REWARD);
    return true;
}

bool HttpManager::OnOfflineCoin(std::string_view text) {
    net::OfflineCoin answer;
    if (!net::ParseText(text, answer)) return false;
    // Nothing earned, or no records to hold it, counts as handled: no panel opens and the return
    // is true. False is kept for an answer that cannot be parsed.
    if (answer.data.offline_earning.coin <= 0 || !userData_) return true;
    userData_->offline_earning = answer.data.offline_earning;
    ModuleManager& modules = ModuleManager::Instance();
    // An open panel is hidden first, so that Show opens it anew on the earnings stored just above.
    if (modules.ModuleIsShow(ModuleType::OfflineRewardPanel))
        modules.Hide(ModuleType::OfflineRewardPanel);
    modules.Show(ModuleType::OfflineRewardPanel);
    return true;
}

bool HttpManager::OnAbandonBuyBuild(std::string_view text) {
    net::Abandon answer;
    if (!net::ParseText(text, answer)) return false;
    GameController::Instance().preBuildInfo = answer.data.pre_build_info;
    RaiseUpdateBuild();
    return true;
}

bool HttpManager::OnStartCoinRain(std::string_view text) {
    net::StartCoinRain answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) {
        if (answer.data.energy.energy != -1) {
            ChangeEnergy(answer.data.energy, userData_->profile.energy);
            SlotController::Instance().Init();
        }
        // The server's count replaces the stored one, and a count of 0 is stored as well; -1
        // leaves the old count in place.
        if (answer.data.gift_rain_ad_times != -1)
            userData_->profile.gift_rain_ad_times = answer.data.gift_rain_ad_times;
    }
    // The controller comes last here, when the energy and the count are already in the profile,
    // and it is told even when there are no player records.
    GameController::Instance().RepStartCoinRain(answer.data);
    return true;
}

bool HttpManager::OnReceiveCoinRainPig(std::string_view text) {
    net::ReceiveCoinRainPig answer;
    if (!net::ParseText(text, answer)) return false;
    if (userData_) userData_->profile.coins = answer.data.coin;
    AnnounceResource("COIN", answer.data.add_coin);
    GameController::Instance().preBuildInfo = answer.data.pre_build_info;
    RaiseUpdateBuild();
    // Goes out last, when the coins and preBuildInfo are both in place, so its listeners find the
    // settled state.
    DispatchEvent(EventType::RECEIVE_COIN_RAIN_PIG);
    return true;
}

bool HttpManager::OnOpenLand(std::string_view text) {
    net::OpenLand answer;  // its offer is not read, but the answer must be one
    if (!net::ParseText(text, answer)) return false;
    // The opened land is taken from the sent form, since nothing is read from the answer and
    // openLandForm_ may already hold the index of a later request.
    GameController::Instance().RepOpenLand(SentAs(*this, openLandForm_).land_index);
    return true;
}

}  // namespace client
