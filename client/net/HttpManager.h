#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "client/app/events/EventDispatcher.h"
#include "client/net/HttpQueue.h"
#include "client/net/RetryBackoff.h"
#include "protocol/records/CmdEnum.h"
#include "protocol/records/Envelope.h"
#include "protocol/records/Forms.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/RecordText.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/SocialRecords.h"

namespace client {

class TimeoutAsyncOperation;

// The request layer: every exchange with the game server goes through `Send`. A command's form
// is serialised to JSON when it is sent, encrypted by the native host and queued; one command is
// in flight at a time, watched for 5 seconds. When it ends, the outcome decides what the player
// sees (the network alert, the server's message), which board state is repaired, whether the
// command's handler runs, and what `SERVER_RETURN` announces. Its dispatcher carries
// SERVER_RETURN, LOGIN, USER_PROFILE and the other answer events. It also holds the player's
// records (`UserData`) once the profile has arrived.
class HttpManager : public EventDispatcher {
  public:
    // Error code of an answer that asks the player to check the connection.
    static constexpr int32_t kNetworkCheckCode = 9062;

    // What the subsystems built on the request layer plug in. An empty entry is skipped.
    struct Links {
        // The town controller's guard: forget the pending board command (set it to NULL), after
        // a buy or build-box command could not reach the server.
        std::function<void()> releasePendingBoardCommand;
        // The town controller's FreshMap: rebuild the map model and the board from GAME_INIT.
        std::function<void(const net::ConfigData&)> freshMap;
        // The slot controller's Init, once the profile has arrived.
        std::function<void()> initSlotController;
    };

    static HttpManager& Instance();

    // Starts the run: the server address from the native host (kept for the preferences' host
    // check too), an empty queue, no player records and no kept lists, this dispatcher as the one
    // panels wait on for SERVER_RETURN, the player's records for the ad manager, and — when the
    // entry object exists — its offline-time and gender services. Call once after the host is set
    // and the scene is built, before the first frame (again in tests, to start over).
    void Setup();

    Links& GetLinks() { return links_; }
    const std::string& host() const { return host_; }

    // The one entry of the pipeline. `form` is the command's reusable form (or nullptr for a
    // fresh SendForm); its common fields are filled and it is serialised now, so later changes to
    // it do not reach this request. `onResult` gets the answer text of a success. The command
    // table (`net::FindCmd`) decides the method and whether the busy indicator goes up.
    template <typename Form>
    void Send(net::CmdEnum type, Form* form, ResultHandler onResult);
    void Send(net::CmdEnum type, std::nullptr_t, ResultHandler onResult);
    // The same for a command whose table entry leaves the busy indicator to the caller
    // (SLOT_CONFIG). For any other command the table's choice stands; a differing
    // `isShowLoading` is a broken contract and is logged.
    template <typename Form>
    void Send(net::CmdEnum type, Form* form, ResultHandler onResult, bool isShowLoading);
    void Send(net::CmdEnum type, std::nullptr_t, ResultHandler onResult, bool isShowLoading);

    // --- login and game start --------------------------------------------------------------
    void ReqGuestLogin();
    void ReqFbLogin();
    void ReqUserProfile();
    void ReqGetMapInfo();
    // TASK_AD_TIME: a video was watched to the end (no answer is awaited).
    void ReqTaskAdTime();

    bool OnGuestLogin(std::string_view text);
    bool OnFbLogin(std::string_view text);
    bool OnLogin(std::string_view text, bool facebook);
    bool OnUserProfile(std::string_view text);
    bool OnGetMapInfo(std::string_view text);

    // --- town and event commands (TownRequests.cpp) -----------------------------------------
    // Each writes only the named keys of its reusable form; the others keep the values of the
    // previous request that used the form.
    void ReqBuyBuild(int32_t mapID, int32_t isSuper, int32_t isWatch);
    void ReqComposeBuild(int32_t mapID, int32_t moveIndex, int32_t composeIndex);
    void ReqDestroyBuild(int32_t mapID, int32_t landID);
    void ReqReceiveUpgradeReward(int32_t mapID, int32_t buildID, int32_t isDouble,
                                 const std::string& randStr);
    void ReqOpenBuildBox(int32_t mapID, int32_t landID);
    void ReqContinueBuildBox(int32_t mapID);
    // The map argument is not used: the ping form always names map 1.
    void ReqHeart(int32_t mapID);
    void ReqOnlineBuildBox();
    void ReqAbandonBuyBuild();
    void ReqDoubleBuildIncome(int32_t mapID, int32_t type);
    void ReqOpenLand(int32_t landIndex);
    void ReqReceiveWatchIntAdReward(int32_t mapID, const std::string& randStr);
    void ReqStartGiftRain(int32_t mapID, int32_t giftRainID, int32_t type);
    // map_id and gift_rain_id are those of the last START_GIFT_RAIN.
    void ReqStartCoinRain(int32_t type);
    void ReqReceiveCoinRainPig();
    // Sends nothing unless the main gift box is ready (box_list.status 1).
    void ReqMainBoxReward();
    void ReqOfflineReward(int32_t isDouble);
    void ReqOfflineCoin();

    bool OnBuyBuild(std::string_view text);
    bool OnComposeBuild(std::string_view text);
    bool OnReceiveUpgradeReward(std::string_view text);
    bool OnDestroyBuild(std::string_view text);
    bool OnMainBoxReward(std::string_view text);
    bool OnReceiveWatchIntAdReward(std::string_view text);
    bool OnStartGiftRain(std::string_view text);
    bool OnOpenBuildBox(std::string_view text);
    bool OnContinueBuildBox(std::string_view text);
    bool OnOnlineBuildBox(std::string_view text);
    bool OnHeart(std::string_view text);
    bool OnDoubleBuildIncome(std::string_view text);
    bool OnOfflineReward(std::string_view text);
    bool OnOfflineCoin(std::string_view text);
    bool OnAbandonBuyBuild(std::string_view text);
    bool OnStartCoinRain(std::string_view text);
    bool OnReceiveCoinRainPig(std::string_view text);
    bool OnOpenLand(std::string_view text);

    // --- the slot machine's commands (SlotRequests.cpp) -------------------------------------
    // SLOT_CONFIG, with the busy indicator when asked.
    void ReqSlotConfig(bool isShowLoading);
    bool OnSlotConfig(std::string_view text);
    // One spin (no busy indicator).
    void ReqSlotSubmit();
    // The claim of a spin's win by its token, doubled when `isDouble` is 1.
    void ReqReceiveSlotReward(const std::string& randStr, int32_t isDouble);
    // The energy cool-down shortened after a video.
    void ReqSlotReduceCD();
    bool OnSlotSubmit(std::string_view text);
    bool OnReceiveSlotReward(std::string_view text);
    bool OnSlotReduceCD(std::string_view text);

    // --- the share reward (ShareRequests.cpp) -----------------------------------------------
    // The energy given for sharing the game (reward_type 1). Its answer replaces the energy,
    // restarts the energy countdown and raises RECEIVE_SHARE_REWARD.
    void ReqReceiveShareReward();
    bool OnReceiveShareReward(std::string_view text);

    // --- visits and other mayors (SocialRequests.cpp) --------------------------------------
    // SOCIAL_INTERACT: pollute (0), clean (1) or heal (2) the visited town. The answer raises
    // TROUBLE, CLEAR_RUBBISH or HEAL_BUILD with its TroubleData, by the kind that was sent.
    void ReqTroubler(int32_t otherID);
    void ReqClearRubbish(int32_t otherID);
    void ReqHealBuild(int32_t otherID, int32_t landID);
    bool OnSocialInteract(std::string_view text);
    // The related-mayors list, handed to the visit controller.
    void ReqGetSocialList();
    bool OnGetSocialList(std::string_view text);
    // A normal visit of another mayor's town.
    void ReqVisitOtherPlayerScene(int32_t otherID);
    bool OnVisitOhterPlayerScene(std::string_view text);

    // --- profile commands (ProfileRequests.cpp) ---------------------------------------------
    // SELECT_GENDER: gender 1 when `isMale`, else 2. Success stores it and raises
    // UPDATE_HEAD_ICON; an answer with success 0 changes nothing.
    void ReqSelectGender(bool isMale);
    bool OnSelectSex(std::string_view text);

    // --- landmark commands (LandmarkRequests.cpp) ------------------------------------------
    // OPEN_UPGRADE_LAND_PANEL: the land-upgrade challenge's next step.
    void ReqOpenUpgradeLandPanel();
    // UPGRADE_LAND_REBORN (reduce_type 0): a lost challenge continued for energy.
    void ReqUpgradeLandReborn();
    // UPGRADE_LAND_SUCCESS: the challenge was won.
    void ReqUpgradeLandSuccess();
    // OPEN_LANDMARK_PANEL for the landmark `type` (the academy sends 20001).
    void ReqOpenLandmarkPanel(int32_t type);

    bool OnOpenUpgradeLandPanel(std::string_view text);
    bool OnUpgradeLandReborn(std::string_view text);
    bool OnUpgradeLandSuccess(std::string_view text);
    bool OnOpenLandmarkPanel(std::string_view text);

    // --- task commands (TaskRequests.cpp) --------------------------------------------------
    // TASK_LIST: both task lists.
    void ReqTaskList();
    // TASK_REWARD for `task`. Nothing is sent (logged) for a task the lists hold as collected,
    // so a collected reward is never asked for again.
    void ReqTaskReward(const net::TaskModel& task);
    bool OnTaskList(std::string_view text);
    bool OnTaskReward(std::string_view text);

    // The task lists of the last TASK_LIST answer, kept up to date by TASK_REWARD. A task filed
    // under the other list's type is dropped when the list arrives (logged).
    std::vector<net::TaskModel> DailyTaskList;
    std::vector<net::TaskModel> MainTaskList;

    // --- account, reward and list commands (AccountRequests.cpp) ---------------------------
    void ReqLoginReward(int32_t isDouble);
    void ReqMessageList();
    void ReqDeleteMessage(int32_t messageId);
    // Sends nothing while a rank list is held and its minute has not passed (the stored
    // REQ_RANK_TIME): SERVER_RETURN {RANK_LIST, true} at once, for the panel waiting on it.
    void ReqRankList();

    bool OnLoginReward(std::string_view text);
    bool OnMessageList(std::string_view text);
    bool OnDeleteMessage(std::string_view text);
    bool OnRankList(std::string_view text);

    // The lists these commands keep, for the panels that show them. A failed command leaves the
    // previous list in place.
    const std::vector<net::MessageModel>& MessageModelList() const { return messageModelList_; }
    // The last rank list, or nullptr before the first one arrived.
    const net::RankList* RankList() const { return rankList_ ? &*rankList_ : nullptr; }
    // Seconds a received rank list is shown before it is fetched again.
    static constexpr int64_t kRankHoldSeconds = 60;

    // profile.energy = newEnergy; USER_PROFILE with ResData {"POWER", the difference}.
    void ChangeEnergy(const net::Energy& newEnergy, const net::Energy& oldEnergy);
    // USER_PROFILE with ResData {type, addNum}.
    void AnnounceResource(std::string_view type, double addNum);

    // The form of the answer being handled, as it was sent (JSON), for handlers that need what
    // they asked for: the reusable form may have been written again since. Empty outside a
    // handler.
    std::string_view SentForm() const { return sentForm_; }

    // --- the player's records ----------------------------------------------------------------
    // The last profile received, or nullptr before the first one.
    net::UserData* UserData() { return userData_ ? &*userData_ : nullptr; }
    const net::UserData* UserData() const { return userData_ ? &*userData_ : nullptr; }
    // The profile's app_config came from the server or from the copy kept on the device (the
    // record holds defaults either way).
    bool HasAppConfig() const { return hasAppConfig_; }
    bool IsMale() const { return userData_ && userData_->profile.gender == 1; }

    // --- state, for the busy indicator and tests -------------------------------------------
    size_t QueueSize() const { return httpQueue_.size(); }
    net::CmdEnum CurrentShowType() const { return currentShowType_; }
    // The answer template for answers given from a local cache without a request.
    net::ServerReturn serverReturn{net::CmdEnum::CONFIG, true};

    HttpManager(const HttpManager&) = delete;
    HttpManager& operator=(const HttpManager&) = delete;

  private:
    HttpManager();
    ~HttpManager() override;

    template <typename Form>
    void SendAs(net::CmdEnum type, Form* form, ResultHandler onResult, bool isShowLoading,
                bool isReqGet);
    static bool TableShowsBusy(net::CmdEnum type);
    static bool TableSaysGet(net::CmdEnum type);
    static bool CallerDecidesBusy(net::CmdEnum type);
    static void ReportBusyContract(net::CmdEnum type);
    void ShowBusy(net::CmdEnum type);
    static int32_t StoredUserId();
    void Enqueue(net::CmdEnum type, ResultHandler onResult, std::string jsonStr, bool isReqGet);
    void StartFirst();
    void Tick();
    void FinishFirst();
    void HandleOutcome(const HttpQueue& entry, const TimeoutAsyncOperation& watch);
    void HandleAnswer(const HttpQueue& entry, std::string_view text);
    void HandleTimeout(const HttpQueue& entry);
    void HandleTransportFailure(const HttpQueue& entry);
    void RepairBoard(net::CmdEnum type);
    void ScheduleGameInitRetry();
    void CancelGameInitRetry();
    void ForgetStoredLogin(std::string_view why);
    void Announce(net::CmdEnum type, bool isSuccess);
    void StopWatching();

    std::string host_;
    std::deque<HttpQueue> httpQueue_;
    std::unique_ptr<TimeoutAsyncOperation> watch_;
    uint64_t requestId_ = 0;  // the engine client's id of the request in flight
    uint64_t serial_ = 0;     // tells a late callback of an abandoned request from the current one
    net::CmdEnum currentShowType_ = net::CmdEnum::NULL_CMD;
    Links links_;
    RetryBackoff gameInitRetry_;  // the pause before a failed GAME_INIT is sent again

    std::optional<net::UserData> userData_;
    bool hasAppConfig_ = false;

    // The reusable forms of the commands that take arguments.
    net::LoginForm loginForm_;
    net::FBLoginForm fbLoginForm_;
    net::ContinueBuildBoxForm gameInitForm_;
    net::BuyBuildForm buyBuildForm_;
    net::ComposeBuildForm composeBuildForm_;
    net::DestroyBuildForm destroyBuildForm_;
    net::ReceiveUpgradeRewardForm receiveUpgradeRewardForm_;
    net::OpenBuildBoxForm openBuildBoxForm_;
    net::ContinueBuildBoxForm continueBuildBoxForm_;
    net::BuildProductCoinForm buildProductCoinForm_;
    net::DoubleBuildIncomeForm doubleBuildIncomeForm_;
    net::OpenLandForm openLandForm_;
    net::WatchIntAdForm watchIntAdForm_;
    net::StartGiftRainForm startGiftRainForm_;
    net::MainBoxForm mainBoxForm_;
    net::LoginRewardForm loginRewardForm_;
    net::SelectGenderForm selectGenderForm_;
    // The landmark and task commands' forms.
    net::UpgradeLandRebornForm upgradeLandRebornForm_;
    net::OpenLandmarkPanelForm openLandmarkPanelForm_;
    net::TaskRewardForm taskRewardForm_;
    // The slot machine's forms.
    net::SlotForm slotForm_;
    net::ReceiveSlotRewardForm receiveSlotRewardForm_;
    net::ReceiveShareRewardForm receiveShareRewardForm_;
    net::SocialEventForm socialEventForm_;
    net::VisitOtherPlayerSceneForm visitOtherPlayerSceneForm_;

    // Kept by the account and list commands.
    net::MessageForm messageForm_;
    net::DeleteMessageForm deleteMessageForm_;
    std::vector<net::MessageModel> messageModelList_;
    std::optional<net::RankList> rankList_;

    std::string_view sentForm_;  // set while a handler runs
};

template <typename Form>
void HttpManager::SendAs(net::CmdEnum type, Form* form, ResultHandler onResult, bool isShowLoading,
                         bool isReqGet) {
    static_assert(std::is_base_of_v<net::SendForm, Form>, "a request form extends SendForm");
    if (isShowLoading) ShowBusy(type);
    net::SendForm fresh;
    net::SendForm& common = form != nullptr ? static_cast<net::SendForm&>(*form) : fresh;
    common.version_code = net::kVersionCode;
    common.user_id = StoredUserId();
    Enqueue(type, onResult, form != nullptr ? net::ToText(*form) : net::ToText(fresh), isReqGet);
}

template <typename Form>
void HttpManager::Send(net::CmdEnum type, Form* form, ResultHandler onResult) {
    SendAs(type, form, onResult, TableShowsBusy(type), TableSaysGet(type));
}

template <typename Form>
void HttpManager::Send(net::CmdEnum type, Form* form, ResultHandler onResult, bool isShowLoading) {
    if (!CallerDecidesBusy(type) && isShowLoading != TableShowsBusy(type)) {
        ReportBusyContract(type);
        isShowLoading = TableShowsBusy(type);
    }
    SendAs(type, form, onResult, isShowLoading, TableSaysGet(type));
}

}  // namespace client
