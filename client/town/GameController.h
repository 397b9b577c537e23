#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "client/app/core/SingletonInstance.h"
#include "client/app/events/BaseEvent.h"
#include "client/town/BuildId.h"
#include "protocol/records/CmdEnum.h"
#include "protocol/records/Forms.h"
#include "protocol/records/LandmarkRecords.h"
#include "protocol/records/PlayerRecords.h"
#include "protocol/records/RewardRecords.h"
#include "protocol/records/TownRecords.h"

namespace config {
struct BuildConfig;
struct GiftRainConfig;
struct LandConfig;
}  // namespace config

namespace client {

// The controller of the player's own town. It holds the client's copy of the town (the map
// model: one `BuildInfo` per board cell, in cell order), sends the town commands through the
// request layer, applies their answers to the model and announces every change as an event so
// that the board and the pop-up panels can follow. The server is authoritative: the board
// changes the model at once for moves and merges, undoes that when the command cannot reach the
// server, and the whole map is reloaded (`FreshMap`) when the server refuses a command or an
// answer disagrees with the copy.
//
// Events go on `GlobalDispatcher` unless marked "(HttpManager)". Payloads: records owned by the
// controller or the tables travel as `const T*` (valid for the dispatch only); ints, bools,
// `BuildInfo`, `InteractEventData` and `OpenUpgradeLandPanelData` travel by value.
//
// Bad input never reaches outside the board: a land whose table type is not NORMAL or GOLD, an
// unknown land or building id, a position outside 0..19, or a map whose list is not 20 entries
// long is logged and the cell is left as it was (or as the nearest sound state, see `Init`).
class GameController : public SingletonInstance<GameController> {
  public:
    // Every town command names the first map.
    static constexpr int32_t kMapId = 1;
    // The landmark whose remaining seconds double the town's income.
    static constexpr int32_t kDoubleIncomeLandmark = 20001;

    // --- the model -------------------------------------------------------------------------
    // The towns known to the client, by map id (in practice only map 1).
    std::map<int32_t, net::MapInfo> mapInfos;
    // The map that every town command names; Init sets it to 1.
    int32_t currentMapId = kMapId;
    // The build button's offer: what the next purchase would give and cost.
    net::PreBuildInfo preBuildInfo;
    // The board command in flight (the request guard): NULL_CMD when none, else BUY_BUILD,
    // COMPOSE_BUILD or OPEN_BUILD_BOX.
    net::CmdEnum isRequesting = net::CmdEnum::NULL_CMD;
    // The new-level information of the last purchase or merge answer.
    net::UpgradeInfo upgradeInfo;
    // The interstitial offer of the last purchase or merge answer that asked for one.
    net::ShowAdInfo showAdInfo;
    // Gift-rain configuration ids that belong to the highest building reached.
    int32_t giftRainID = 0;
    int32_t specialGiftRainID = 0;
    // Seconds counted since the last coin ping.
    int32_t buildProductCoinTime = 0;
    // The scene level last announced; -1 before the first.
    int32_t currentSceneLvl = -1;

    // --- start -------------------------------------------------------------------------------
    // Entering the town (after login, or after the opening cartoon): takes the map and the
    // offer of the login's records, sets the gift rains, shows MainPanel, starts the coin ping,
    // then plays the coin flight (tutorial not finished) or shows the login reward or the
    // offline reward, and listens for the login reward panel hiding to check the offline one.
    // A map list that is not twenty entries long is cut or padded with locked cells (logged).
    void Init();
    // Forgets the model and stops the ping and the panel listener (a fresh run; tests).
    void Reset();

    // --- queries -----------------------------------------------------------------------------
    // The MapInfo of map 1, or nullptr before Init.
    net::MapInfo* GetMapInfo();
    const net::MapInfo* GetMapInfo() const;
    // That map's build_info list, or nullptr when the map is unknown.
    std::vector<net::BuildInfo>* GetBuildInfoByMapId(int32_t mapID);
    const std::vector<net::BuildInfo>* GetBuildInfoByMapId(int32_t mapID) const;
    // The building table of the current map.
    std::vector<const config::BuildConfig*> GetBuildListByCurrentMap() const;
    // 0 when max_build_id is 0 (or unknown), else the level of that building.
    int32_t GetMaxBuildLevel() const;
    // land_id of list entry `index`; -1 for a position outside the list.
    int32_t GetLandIDByIndex(int32_t index, int32_t mapID) const;
    // add_percent of the land's entry in the current map; 0 when the land is not a board cell.
    int32_t GetLandAddPercentByLandID(int32_t landID) const;
    bool HaveLandmark(int32_t landmarkID, int32_t mapID) const;
    // The gift rain to offer next: every third rain is special, alternating between the coin
    // rain (first) and the special gift rain. nullptr when the table has no such row.
    const config::GiftRainConfig* GetGiftRainConfig() const;
    // Drawing position of a building within its line group for list position `index`:
    // index mod 5 → 0, 2, 1, 3, 4 (the second and third cells exchanged); -1 for a negative one.
    static int32_t SetBuildSiblingIndex(int32_t index);
    // The list position of a land (its table `index` − 1), or -1 — logged — when the land is
    // unknown, is not a board cell (NORMAL or GOLD: the landmark plots are SPECIAL and lie
    // outside the board) or its index is outside 1..20. Every land id goes through here.
    static int32_t GetIndexByLandID(int32_t landID);
    // The board cell of a land as a land config, or nullptr (same rules as GetIndexByLandID).
    static const config::LandConfig* GetBoardLandConfig(int32_t landID);

    // --- model changes made by the board (positions are list positions of map `mapID`) ------
    // Exchange the build_ids of the two entries; lands, statuses and bonuses stay.
    void UpdateMapInfosBySwap(int32_t oldIndex, int32_t newIndex, int32_t mapID);
    // Unless moveIndex is -1 the moved entry becomes empty; the target rises to its next_id.
    void UpdateMapInfoByComposeBuild(int32_t moveIndex, int32_t composeIndex, int32_t mapID);
    // Undo of a swap; releases the guard (REQUESTING false).
    void UpdateMapInfosByReductionSwap(int32_t newIndex, int32_t oldIndex, int32_t mapID);
    // Undo of a merge: both entries (the moved one unless -1) get the pre_id of the target's
    // building; releases the guard (REQUESTING false).
    void UpdateMapInfoByReductionComposeBuild(int32_t moveIndex, int32_t composeIndex,
                                              int32_t mapID);

    // --- model changes for other features ---------------------------------------------------
    // A box granted by a login reward: the cell of b.land_id gets b.build_id;
    // CONTINUE_BUILD_BOX(b).
    void UpdateMapInfoByBuildBox(const net::BuildInfo& b);
    // A won land upgrade: the cell of d.land_id gets add_percent = d.percent;
    // UPDATE_GOLD_LAND_PERCENT(d).
    void UpdateGoldLandAddPercent(const net::OpenUpgradeLandPanelData& d);
    // A granted landmark (id > 0) joins the current map's list; FRESH_LANDMARK(id).
    void GetLandMark(const net::LandmarkInfo& info);
    // Every 20001 landmark of the current map becomes `info`; DOUBLE_BUILD_INCOME(&info)
    // (HttpManager).
    void RepDoubleBuildIncome(const net::LandmarkInfo& info);
    // DOUBLE_BUILD_INCOME (HttpManager) for every 20001 landmark with seconds remaining.
    void CheckDoubleIncome();
    // The scene level of the highest building (the last SCENE_LVL value at most that level, or
    // -1); UPGRADE_SCENE(level) when it differs from currentSceneLvl.
    void CheckSceneNeedUpgrade();
    // A new highest level (upgradeInfo.build_id > 0): unlocks or gilds its land (UNLOCK_LAND /
    // UPGRADE_LAND with &LandConfig), REMOVE_LANDMARK_TIP, CHECK_ONLINE_BUILD_BOX_LEVEL, the new
    // max_build_id, gift rains and scene level, START_GIFT_RAIN_COUNT_DOWN, the new-level panel,
    // then CHECK_LADN_PRE_UNLOCK. Without a new level: CHECK_MERGE only.
    void CheckUpgrade();
    // The rank improved (new_rank < old_rank): REQ_RANK_TIME = 0 and RANK_LEVEL_UP(true).
    void CheckRankLevelUp();
    // The gift-rain ids of the BuildConfig of max_build_id (0 and 0 without a building).
    void SetGiftRain();

    // --- the request guard -----------------------------------------------------------------
    // isRequesting = NULL_CMD and REQUESTING(false): the new-level panel after its reward.
    void ReleaseRequesting();
    // isRequesting = NULL_CMD without an event: the request layer's repair of a buy or box
    // command that could not reach the server (it raises REQUESTING false itself).
    void ForgetPendingCommand() { isRequesting = net::CmdEnum::NULL_CMD; }

    // --- town commands (each names currentMapId) -------------------------------------------
    // A tap on the build button: nothing while a board command is pending or for an offer type
    // outside -3..1; else by the offer's build_type the level-up advert, the full-board toast,
    // the advert or the slot machine when coins are short, the better-building panel, or
    // SendBuyBuild(0, 0, 0).
    void ReqBuyBuild();
    // Sends BUY_BUILD (is_super 1 takes the better building of the offer), then
    // isRequesting = BUY_BUILD and REQUESTING(true).
    void SendBuyBuild(int32_t is_super, int32_t isWatch, int32_t isLevelUp);
    // A NOT_COIN offer is paid by an advert: energy 0 or less and advert purchases left.
    static bool IsBuyFreeForAdvert();
    // Only when idle: isRequesting = COMPOSE_BUILD; COMPOSE_BUILD (when needDispatchEvent, before
    // sending: the board merges at once); send; REQUESTING(true).
    void ReqComposeBuild(int32_t moveLandID, int32_t composeLandID, bool needDispatchEvent);
    // Only when idle; does not set the guard.
    void ReqDestroyBuild(int32_t landID);
    // Only when idle: isRequesting = OPEN_BUILD_BOX, REQUESTING(true), send.
    void ReqOpenBuildBox(int32_t land_id);
    void ReqContinueBuildBox();
    void ReqOnlineBuildBox();
    void ReqBuildProductCoin();
    // REQUESTING(true) first (the board mask), then START_GIFT_RAIN. Should the start fail, the
    // mask comes down again (REQUESTING false) unless a board command is pending.
    void ReqStartGiftRain(int32_t giftRainID, int32_t type);
    void ReqStartCoinRain(int32_t type);
    void ReqReceiveUpgradeReward(int32_t buildID, int32_t isDouble, const std::string& randStr);
    // RECEIVE_WATCH_INT_AD_REWARD with showAdInfo.rand_string.
    void ReqReceiveWatchAdReward();
    void ReqDoubleBuildIncome(int32_t type);

    // --- answers (called by the request layer's handlers) -----------------------------------
    // upgradeInfo; BUY_BUILD(&data); the cell of data.land_id gets data.build_id; the offer
    // (UPDATE_BUILD); the guard released unless a new level came; the interstitial offer; rank.
    void RepBuyBuild(const net::BuyBuildData& data);
    // upgradeInfo; offer (UPDATE_BUILD); guard released; interstitial offer; a bonus box
    // (CONTINUE_BUILD_BOX); the answer compared with the model (GAME_INIT when it differs);
    // CheckUpgrade; rank.
    void RepComposeBuild(const net::ComposeBuildForm& form, const net::ComposeData& data);
    // The sold cell becomes empty; offer (UPDATE_BUILD); a bonus box (CONTINUE_BUILD_BOX);
    // CHECK_NEED_MERGE_GUIDE.
    void RepDestroyBuild(const net::DestroyBuildForm& form, const net::DestroyBuildData& data);
    // Guard released (REQUESTING false); the cell gets the building; OPEN_BUILD_BOX(&data);
    // offer (UPDATE_BUILD); REQUESTING(false) once more. An answer for a locked cell or a land
    // off the board reloads the map instead (logged).
    void RepOpenBuildBox(const net::OpenBuildBoxData& data);
    // Offer (UPDATE_BUILD); the box placed (CONTINUE_BUILD_BOX); CHECK_MERGE.
    void RepContinueBuildBox(const net::ContinueBuildBoxData& data);
    // Offer (UPDATE_BUILD); the box placed unless land_id is -1.
    void RepOnlineBuildBox(const net::ContinueBuildBoxData& data);
    // Offer (UPDATE_BUILD); then each interaction in order goes to Interact.
    void RepHeart(const net::HeartData& data);
    // One interaction: HEAL → HealBuild (HEAL_SELF_BUILD), CLEAR → clean (RUBBISH_STATUS false),
    // TROUBLE → polluted (RUBBISH_STATUS true), each with its toast; other types are ignored.
    void Interact(const net::InteractEventData& data);
    // The healed cell's status returns to NORMAL; HEAL_SELF_BUILD(data).
    void HealBuild(const net::InteractEventData& data);
    // The answer's type from the gift-rain table row, the boxes recorded on their cells (bad ones
    // left out, the map reloaded), GIFT_RAIN_COUNT + 1, START_GIFT_RAIN(&d).
    void RepStartGiftRain(int32_t giftRainID, const net::StartGiftRainData& data);
    // GIFT_RAIN_COUNT + 1, START_COIN_RAIN(&data).
    void RepStartCoinRain(const net::StartCoinRainData& data);
    // A land opened by advert: the entry at landIndex − 1 becomes empty; OPEN_LAND(landIndex).
    void RepOpenLand(int32_t landIndex);
    // The map reload: SuperDoublePanel hidden, the map and offer replaced, FRESH_MAP, guard
    // released (REQUESTING false).
    void FreshMap(const net::ConfigData& data);

    // The last StartGiftRainData announced (its type set from the table), for the board.
    const net::StartGiftRainData& StartGiftRainData() const { return startGiftRainData_; }

    // --- the coin ping ---------------------------------------------------------------------
    // buildProductCoinTime = 0 and a one-second timer: every BUILD_PRODUCT_COIN_TIME_SPACE
    // seconds it sends BUILD_PRODUCT_COIN. Runs for the rest of the run.
    void StartBuildProductCoin();

  private:
    friend class SingletonInstance<GameController>;
    GameController() = default;

    // Stores a map record, its list made exactly twenty entries long.
    void StoreMap(net::MapInfo map);
    // The entry of the current map at a list position, or nullptr (logged) outside the board.
    net::BuildInfo* EntryAt(int32_t index, int32_t mapID, const char* what);
    // The entry of the current map for a land id, or nullptr (logged).
    net::BuildInfo* EntryOfLand(int32_t landID, const char* what);
    void SetRequesting(net::CmdEnum cmd);
    void TakeOffer(const net::PreBuildInfo& offer);
    // Records a box on its cell of the copy. A box id outside -2..-4, a land off the board or a
    // cell that is not empty is logged and reloads the map (false).
    bool RecordBox(const net::BuildInfo& box, const char* what);
    // Records a box and announces it (CONTINUE_BUILD_BOX); false (nothing announced) for a bad
    // box, see RecordBox.
    bool PlaceBox(const net::BuildInfo& box);
    void CheckComposeResponse(const net::ComposeData& data);
    void CheckOfflineReward();
    void OnPanelHide(const BaseEvent& e);
    void OnGiftRainReturn(const BaseEvent& e);
    // A video for the free offer that could not play gives the offer up.
    void OnOfferAdvertFail(const BaseEvent& e);
    void TickBuildProductCoin();

    net::StartGiftRainData startGiftRainData_;
    bool listeningHide_ = false;
};

}  // namespace client
