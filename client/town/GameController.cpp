/*
 * Keeps the client's copy of the town: the cells of the map, the current purchase offer and the
 * command the board is waiting for. The Req methods send commands through HttpManager, several of
 * them behind the isRequesting guard; the Rep methods take the answers, bring the copy up to date
 * and raise events for the rest of the client. Merges and swaps can be written to the copy and
 * undone again, and when an answer does not fit the copy, the server's map is requested anew. Init
 * needs the player records to be there, and Reset puts the state back.
 */
#include "client/town/GameController.h"

#include "client/rewards/GuideController.h"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "client/app/core/Debug.h"
#include "client/app/core/Timers.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/Constant.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/BuildBezierType.h"
#include "client/town/BuildStatus.h"
#include "client/town/InteractType.h"
#include "client/town/SwitchSceneData.h"
#include "protocol/tables/GiftRainConfig.h"
#include "protocol/tables/LandType.h"

namespace client {

namespace {

using net::CmdEnum;

constexpr float kToastSeconds = 1.5f;

void Raise(EventType type, Payload payload = {}) {
    GlobalDispatcher::Instance().DispatchEvent(type, std::move(payload));
}

const config::BuildConfig* FindBuild(int32_t id) {
    return ConfigManager::Instance().BuildConfigMap().Find(id);
}

// The server's tunable rules, defaults while no profile has arrived.
const net::GameConstParamsConfig& Params() {
    // Static, because the function returns a reference that has to outlive the call.
    static const net::GameConstParamsConfig kNone;
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr ? user->app_config.gameConstParamsConfig : kNone;
}

// The land of the table that lies on board position `index` of the town, for a cell whose own
// land is unusable; -1 when the table has none.
int32_t BoardLandAt(int32_t index) {
    // Table indexes count from 1 and cells from 0, so cell 4 looks for index 5. Gold lands are
    // passed over: a cell receives one only through an upgrade or from the server.
    for (const config::LandConfig& land : ConfigManager::Instance().LandConfigMap()) {
        if (land.land_type == config::LandType::NORMAL && land.index == index + 1) return land.id;
    }
    return -1;
}

// A cell whose build_id the board can show, as near as possible to what the server sent: an
// unknown building, or a box id outside -2..-4, stands on open land, so the cell is shown empty.
int32_t SoundBuildId(int32_t buildId, int32_t position) {
    // These ids have no entry in the building table, so they are accepted before the lookup.
    if (buildId == BuildId::LOCKED || buildId == BuildId::EMPTY || BuildId::IsBox(buildId))
        return buildId;
    if (buildId > 0) {
        if (FindBuild(buildId) != nullptr) return buildId;
        Debug::LogWarning("GameController: cell {} holds unknown building {}, shown empty",
                          position, buildId);
        return BuildId::EMPTY;
    }
    Debug::LogWarning("GameController: cell {} holds unknown id {}, shown empty", position,
                      buildId);
    return BuildId::EMPTY;
}

}  // namespace

// --- start ---------------------------------------------------------------------------------

void GameController::Init() {
    HttpManager& http = HttpManager::Instance();
    const net::UserData* user = http.UserData();
    // Returning here leaves the stored state as it was and starts neither the timer nor the
    // listener.
    if (user == nullptr) {
        Debug::LogWarning("GameController.Init: no player records");
        return;
    }
    currentMapId = kMapId;
    // The map has to be stored before SetGiftRain, which reads its highest building, and both the
    // map and the offer are in place before the main panel is shown.
    StoreMap(user->game_map_info.map_info);
    preBuildInfo = user->game_map_info.pre_build_info;
    SetGiftRain();
    ModuleManager::Instance().Show(ModuleType::MainPanel);
    StartBuildProductCoin();

    // At guide step 0 neither reward panel opens, and the HIDE listener below is not registered.
    if (user->profile.guide == 0) {
        CommonUtil::CoinEffect();
        return;
    }
    // The two reward panels do not open together: when there is a login reward, the offline one
    // waits until OnPanelHide hears that LoginRewardPanel has closed.
    if (user->login_reward.is_login_reward == 1) {
        ModuleManager::Instance().Show(ModuleType::LoginRewardPanel);
    } else {
        CheckOfflineReward();
    }
    ModuleManager::Instance().AddEventListener(
        EventType::HIDE, EventListener::Bind<&GameController::OnPanelHide>(this));
    listeningHide_ = true;
}

// Ends the coin ping and takes off the listeners that Init, an offered video or a gift rain may
// have left, then puts the fields back to their starting values. Each Bind names the same method
// and object as at registration, so that it matches the entry to remove.
void GameController::Reset() {
    SetInterval::Clear(Callback::Bind<&GameController::TickBuildProductCoin>(this));
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_FAIL, EventListener::Bind<&GameController::OnOfferAdvertFail>(this));
    HttpManager::Instance().RemoveEventListener(
        EventType::SERVER_RETURN, EventListener::Bind<&GameController::OnGiftRainReturn>(this));
    // Init can return before it registers this listener, so the flag tells whether there is one to
    // take off.
    if (listeningHide_)
        ModuleManager::Instance().RemoveEventListener(
            EventType::HIDE, EventListener::Bind<&GameController::OnPanelHide>(this));
    listeningHide_ = false;
    mapInfos.clear();
    currentMapId = kMapId;
    preBuildInfo = {};
    isRequesting = CmdEnum::NULL_CMD;
    upgradeInfo = {};
    showAdInfo = {};
    giftRainID = 0;
    specialGiftRainID = 0;
    buildProductCoinTime = 0;
    // -1 also stands for "no scene step reached", so after a reset UPGRADE_SCENE is raised again
    // as soon as the level reaches a step.
    currentSceneLvl = -1;
    startGiftRainData_ = {};
}

void GameController::CheckOfflineReward() {
    const net::UserData* user = HttpManager::Instance().UserData();
    if (user != nullptr && user->offline_earning.coin > 0)
        ModuleManager::Instance().Show(ModuleType::OfflineRewardPanel);
}

void GameController::OnPanelHide(const BaseEvent& e) {
    // The payload names the panel that closed. A payload of another type gives null and is
    // ignored.
    const ModuleType* type = e.EventObj().As<ModuleType>();
    if (type != nullptr && *type == ModuleType::LoginRewardPanel) CheckOfflineReward();
}

// Takes the map by value, so that it can be repaired before it is stored. Afterwards each cell
// either holds a land that belongs to its position or is locked, and the other methods rely on
// this when they use GetIndexByLandID as an index into build_info. Storing replaces the old cells,
// so a BuildInfo pointer taken earlier must not be used after a reload.
void GameController::StoreMap(net::MapInfo map) {
    std::vector<net::BuildInfo>& cells = map.build_info;
    if (cells.size() != static_cast<size_t>(BUILD_BASE_RECT_COUNT)) {
        Debug::LogWarning("GameController: map {} has {} cells instead of {}", map.map_id,
                          cells.size(), BUILD_BASE_RECT_COUNT);
        // This pads and cuts alike: if two cells are missing, two default ones are added at the
        // end and become locked ground in the loop below; surplus cells are dropped.
        cells.resize(BUILD_BASE_RECT_COUNT, net::BuildInfo{});
    }
    for (int32_t i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
        net::BuildInfo& cell = cells[static_cast<size_t>(i)];
        if (GetIndexByLandID(cell.land_id) != i) {
            // A land that is not this cell's (or none at all, for a padded cell): the cell is
            // shown as the locked ground of its own position.
            if (cell.land_id != -1 || cell.build_id != 0)
                Debug::LogWarning("GameController: cell {} has land {}, shown locked", i,
                                  cell.land_id);
            // The whole cell is reset, not just its ids, so the bonus and status that came with
            // the wrong land go too.
            cell = net::BuildInfo{};
            cell.land_id = BoardLandAt(i);
            cell.build_id = BuildId::LOCKED;
            continue;
        }
        cell.build_id = SoundBuildId(cell.build_id, i);
    }
    // Copied out first, because the next call moves the map away while it also needs the key.
    const int32_t id = map.map_id;
    mapInfos.insert_or_assign(id, std::move(map));
}

// Reads max_build_id, so it has to run after that changes, as it does in Init and CheckUpgrade.
// Without a known highest building both ids become 0.
void GameController::SetGiftRain() {
    const net::MapInfo* map = GetMapInfo();
    const config::BuildConfig* cfg =
        map != nullptr && map->max_build_id > 0 ? FindBuild(map->max_build_id) : nullptr;
    giftRainID = cfg != nullptr ? cfg->gift_rain_id : 0;
    specialGiftRainID = cfg != nullptr ? cfg->special_gift_rain_id : 0;
}

// --- queries -------------------------------------------------------------------------------

net::MapInfo* GameController::GetMapInfo() {
    auto it = mapInfos.find(kMapId);
    return it == mapInfos.end() ? nullptr : &it->second;
}

const net::MapInfo* GameController::GetMapInfo() const {
    auto it = mapInfos.find(kMapId);
    return it == mapInfos.end() ? nullptr : &it->second;
}

std::vector<net::BuildInfo>* GameController::GetBuildInfoByMapId(int32_t mapID) {
    auto it = mapInfos.find(mapID);
    return it == mapInfos.end() ? nullptr : &it->second.build_info;
}

const std::vector<net::BuildInfo>* GameController::GetBuildInfoByMapId(int32_t mapID) const {
    auto it = mapInfos.find(mapID);
    return it == mapInfos.end() ? nullptr : &it->second.build_info;
}

std::vector<const config::BuildConfig*> GameController::GetBuildListByCurrentMap() const {
    return ConfigManager::Instance().GetBuildListByMapID(currentMapId);
}

// 0 covers three cases: no map, no building yet, and a highest building the tables do not know.
int32_t GameController::GetMaxBuildLevel() const {
    const net::MapInfo* map = GetMapInfo();
    if (map == nullptr || map->max_build_id <= 0) return 0;
    const config::BuildConfig* cfg = FindBuild(map->max_build_id);
    if (cfg == nullptr) {
        Debug::LogWarning("GameController: unknown highest building {}", map->max_build_id);
        return 0;
    }
    return cfg->level;
}

int32_t GameController::GetLandIDByIndex(int32_t index, int32_t mapID) const {
    const std::vector<net::BuildInfo>* cells = GetBuildInfoByMapId(mapID);
    if (cells == nullptr || index < 0 || static_cast<size_t>(index) >= cells->size()) return -1;
    return (*cells)[static_cast<size_t>(index)].land_id;
}

// The index needs no upper check here: GetBoardLandConfig keeps it below BUILD_BASE_RECT_COUNT and
// StoreMap gives each map exactly that many cells. A land off the board has no bonus.
int32_t GameController::GetLandAddPercentByLandID(int32_t landID) const {
    const int32_t index = GetIndexByLandID(landID);
    const std::vector<net::BuildInfo>* cells = GetBuildInfoByMapId(currentMapId);
    if (index < 0 || cells == nullptr) return 0;
    return (*cells)[static_cast<size_t>(index)].add_percent;
}

bool GameController::HaveLandmark(int32_t landmarkID, int32_t mapID) const {
    auto it = mapInfos.find(mapID);
    if (it == mapInfos.end()) return false;
    const std::vector<net::LandmarkInfo>& marks = it->second.land_mark_info;
    return std::any_of(marks.begin(), marks.end(),
                       [&](const net::LandmarkInfo& m) { return m.id == landmarkID; });
}

// Every third rain differs from the others. With a count of 0, 1, 2, 4 or 5 the rain of the
// highest building is used; at 3 or 6 it is the special rain if more coin rains than special ones
// have been counted, else the coin rain. With both counts at 0, a count of 3 therefore gives the
// coin rain. The result is null when the table lacks the id.
const config::GiftRainConfig* GameController::GetGiftRainConfig() const {
    const PrefsManager& prefs = PrefsManager::Instance();
    const int32_t g = prefs.GiftRainCount();
    const ConfigManager& tables = ConfigManager::Instance();
    if (g == 0 || g % 3 != 0) return tables.GiftRainConfigMap().Find(giftRainID);
    if (prefs.CoinRainCount() > prefs.SpecialGiftRainCount())
        return tables.GiftRainConfigMap().Find(specialGiftRainID);
    return tables.GiftRainConfigMap().Find(config::GiftRainConfig::kCoinRainId);
}

// Gives the drawing order within one line of cells: the second cell gets 2 and the third gets 1,
// so these two change places while the others keep their column.
int32_t GameController::SetBuildSiblingIndex(int32_t index) {
    static constexpr int32_t kOrder[BUILD_LINE_LENGTH] = {0, 2, 1, 3, 4};
    const int32_t remainder = index % BUILD_LINE_LENGTH;
    // In C++ the remainder of a negative index can be negative, and would read in front of the
    // table.
    if (remainder < 0) return -1;
    return kOrder[remainder];
}

const config::LandConfig* GameController::GetBoardLandConfig(int32_t landID) {
    const config::LandConfig* land = ConfigManager::Instance().LandConfigMap().Find(landID);
    if (land == nullptr) return nullptr;
    // The type first: a landmark plot's index lies outside the board.
    if (land->land_type != config::LandType::NORMAL && land->land_type != config::LandType::GOLD)
        return nullptr;
    if (land->index < 1 || land->index > BUILD_BASE_RECT_COUNT) return nullptr;
    return land;
}

// Turns the table's position, counted from 1, into a cell index: position 1 is cell 0. A normal
// and a gold land with the same position give the same cell, which is how CheckUpgrade finds the
// cell to turn into gold.
int32_t GameController::GetIndexByLandID(int32_t landID) {
    const config::LandConfig* land = GetBoardLandConfig(landID);
    return land != nullptr ? land->index - 1 : -1;
}

// `what` is the caller's name for the warning. The pointer leads into the stored vector, so it is
// meant for use at once and not for keeping.
net::BuildInfo* GameController::EntryAt(int32_t index, int32_t mapID, const char* what) {
    std::vector<net::BuildInfo>* cells = GetBuildInfoByMapId(mapID);
    if (cells == nullptr || index < 0 || static_cast<size_t>(index) >= cells->size()) {
        Debug::LogWarning("GameController.{}: no cell {} in map {}", what, index, mapID);
        return nullptr;
    }
    return &(*cells)[static_cast<size_t>(index)];
}

net::BuildInfo* GameController::EntryOfLand(int32_t landID, const char* what) {
    const int32_t index = GetIndexByLandID(landID);
    if (index < 0) {
        Debug::LogWarning("GameController.{}: land {} is not a board cell", what, landID);
        return nullptr;
    }
    return EntryAt(index, currentMapId, what);
}

// --- model changes made by the board -------------------------------------------------------

void GameController::UpdateMapInfosBySwap(int32_t oldIndex, int32_t newIndex, int32_t mapID) {
    net::BuildInfo* from = EntryAt(oldIndex, mapID, "UpdateMapInfosBySwap");
    net::BuildInfo* to = EntryAt(newIndex, mapID, "UpdateMapInfosBySwap");
    if (from == nullptr || to == nullptr) return;
    // Only the buildings change places. The land and its bonus belong to the ground and stay in
    // their cells.
    std::swap(from->build_id, to->build_id);
}

// A moveIndex of -1 means that no cell has to be emptied and only the target rises. Both entries
// are checked before anything is written, so a bad index changes neither cell.
void GameController::UpdateMapInfoByComposeBuild(int32_t moveIndex, int32_t composeIndex,
                                                 int32_t mapID) {
    net::BuildInfo* target = EntryAt(composeIndex, mapID, "UpdateMapInfoByComposeBuild");
    net::BuildInfo* moved =
        moveIndex == -1 ? nullptr : EntryAt(moveIndex, mapID, "UpdateMapInfoByComposeBuild");
    if (target == nullptr || (moveIndex != -1 && moved == nullptr)) return;
    const config::BuildConfig* cfg = FindBuild(target->build_id);
    if (cfg == nullptr || cfg->next_id <= 0) {
        // Nothing to merge into: both buildings stay (a merge never loses one).
        Debug::LogWarning("GameController.UpdateMapInfoByComposeBuild: {} has no next level",
                          target->build_id);
        return;
    }
    // With buildings of id 5 whose next_id is 6, the moved cell becomes empty and the target
    // becomes 6. The emptying comes first, so the target's new id is the last thing written.
    if (moved != nullptr) moved->build_id = BuildId::EMPTY;
    target->build_id = cfg->next_id;
}

void GameController::UpdateMapInfosByReductionSwap(int32_t newIndex, int32_t oldIndex,
                                                   int32_t mapID) {
    // A swap is its own inverse, so doing it again restores both cells, in whichever order the
    // indexes come.
    UpdateMapInfosBySwap(newIndex, oldIndex, mapID);
    ReleaseRequesting();
}

// Takes a merge back using the merged building's pre_id: a target of 6 whose pre_id is 5 becomes 5
// again, and so does the moved cell. This works only while the target still holds the merged
// building. With a moveIndex of -1 only the target goes back.
void GameController::UpdateMapInfoByReductionComposeBuild(int32_t moveIndex, int32_t composeIndex,
                                                          int32_t mapID) {
    net::BuildInfo* target = EntryAt(composeIndex, mapID, "UpdateMapInfoByReductionComposeBuild");
    net::BuildInfo* moved = moveIndex == -1
                                ? nullptr
                                : EntryAt(moveIndex, mapID, "UpdateMapInfoByReductionComposeBuild");
    const config::BuildConfig* cfg = target != nullptr ? FindBuild(target->build_id) : nullptr;
    if (cfg == nullptr || cfg->pre_id <= 0 || (moveIndex != -1 && moved == nullptr)) {
        Debug::LogWarning(
            "GameController.UpdateMapInfoByReductionComposeBuild: cells {} {} "
            "cannot be undone",
            moveIndex, composeIndex);
    } else {
        if (moved != nullptr) moved->build_id = cfg->pre_id;
        target->build_id = cfg->pre_id;
    }
    // The guard is released whatever the undo found, or the board would stay blocked.
    ReleaseRequesting();
}

// --- model changes for other features ------------------------------------------------------

bool GameController::RecordBox(const net::BuildInfo& box, const char* what) {
    // An id that is no box skips the land lookup and counts as not fitting; the warning then
    // prints LOCKED in place of the cell's content.
    net::BuildInfo* cell = BuildId::IsBox(box.build_id) ? EntryOfLand(box.land_id, what) : nullptr;
    if (cell == nullptr || cell->build_id != BuildId::EMPTY) {
        // The server put a box where the copy has no free cell: the copy is wrong, so the
        // server's map replaces it.
        Debug::LogWarning(
            "GameController.{}: box {} on land {} does not fit the map ({}); "
            "reloading the map",
            what, box.build_id, box.land_id, cell != nullptr ? cell->build_id : BuildId::LOCKED);
        HttpManager::Instance().ReqGetMapInfo();
        return false;
    }
    cell->build_id = box.build_id;
    return true;
}

// Adds the event to RecordBox. The event goes out only once the box is in the copy; for a refused
// box there is none, and the reload brings the right state.
bool GameController::PlaceBox(const net::BuildInfo& box) {
    if (!RecordBox(box, "PlaceBox")) return false;
    Raise(EventType::CONTINUE_BUILD_BOX, box);
    return true;
}

void GameController::UpdateMapInfoByBuildBox(const net::BuildInfo& b) {
    (void)PlaceBox(b);
}

void GameController::UpdateGoldLandAddPercent(const net::OpenUpgradeLandPanelData& d) {
    net::BuildInfo* cell = EntryOfLand(d.land_id, "UpdateGoldLandAddPercent");
    if (cell == nullptr) return;
    // Written before the event, so a listener that asks GetLandAddPercentByLandID already gets the
    // new bonus.
    cell->add_percent = d.percent;
    Raise(EventType::UPDATE_GOLD_LAND_PERCENT, d);
}

void GameController::GetLandMark(const net::LandmarkInfo& info) {
    if (info.id <= 0) return;
    auto it = mapInfos.find(currentMapId);
    if (it == mapInfos.end()) return;
    it->second.land_mark_info.push_back(info);
    Raise(EventType::FRESH_LANDMARK, info.id);
}

void GameController::RepDoubleBuildIncome(const net::LandmarkInfo& info) {
    auto it = mapInfos.find(currentMapId);
    if (it != mapInfos.end()) {
        // The landmark's record is replaced, not added: a town without it gains none, though the
        // event below goes out either way. That event carries a pointer to the caller's record, so
        // a listener has to copy what it wants to keep.
        for (net::LandmarkInfo& mark : it->second.land_mark_info)
            if (mark.id == kDoubleIncomeLandmark) mark = info;
    }
    HttpManager::Instance().DispatchEvent(EventType::DOUBLE_BUILD_INCOME, &info);
}

// Announces the doubled income only while it still has time left. The payload points into the
// stored map, so it must not be kept beyond a reload.
void GameController::CheckDoubleIncome() {
    auto it = mapInfos.find(currentMapId);
    if (it == mapInfos.end()) return;
    for (const net::LandmarkInfo& mark : it->second.land_mark_info) {
        if (mark.id == kDoubleIncomeLandmark && mark.land_mark_seconds.remain_seconds > 0)
            HttpManager::Instance().DispatchEvent(EventType::DOUBLE_BUILD_INCOME, &mark);
    }
}

void GameController::CheckSceneNeedUpgrade() {
    const int32_t level = GetMaxBuildLevel();
    const std::vector<net::SingleGameConstParam>& steps = Params().SCENE_LVL;
    int32_t scene = -1;
    // The last step that the level reaches wins, so the steps are expected in rising order. With
    // steps 1, 10 and 20 and a level of 12 the scene is 1; below the first step it stays -1.
    for (size_t i = 0; i < steps.size(); ++i)
        if (steps[i].value <= level) scene = static_cast<int32_t>(i);
    // Without this test the event would go out after each upgrade, even within the same scene.
    if (scene == currentSceneLvl) return;
    currentSceneLvl = scene;
    Raise(EventType::UPGRADE_SCENE, scene);
}

// Works through the upgrade stored by the last purchase or merge answer: first the land it
// unlocks, then the events tied to a level, the new highest building and the new-level panel.
// RepComposeBuild runs it itself, while RepBuyBuild only stores the upgrade. Without a known new
// building there is just the check for further merges.
void GameController::CheckUpgrade() {
    const config::BuildConfig* cfg =
        upgradeInfo.build_id > 0 ? FindBuild(upgradeInfo.build_id) : nullptr;
    if (cfg == nullptr) {
        if (upgradeInfo.build_id > 0)
            Debug::LogWarning("GameController.CheckUpgrade: unknown building {}",
                              upgradeInfo.build_id);
        Raise(EventType::CHECK_MERGE);
        return;
    }
    if (cfg->unlock_land > 0) {
        const config::LandConfig* land =
            ConfigManager::Instance().LandConfigMap().Find(cfg->unlock_land);
        // The type decides before the index is used: a landmark plot is no board cell.
        if (land == nullptr) {
            Debug::LogWarning("GameController.CheckUpgrade: unknown land {}", cfg->unlock_land);
        } else if (land->land_type == config::LandType::GOLD) {
            if (net::BuildInfo* slot = EntryOfLand(land->id, "CheckUpgrade")) {
                // The cell was found by its position, so it may still carry the normal land's id.
                // From here on it is the gold land, with that land's bonus; the building on it
                // stays.
                slot->land_id = land->id;
                slot->add_percent = land->output_increase;
                Raise(EventType::UPGRADE_LAND, land);
            }
        } else if (land->land_type == config::LandType::NORMAL) {
            if (net::BuildInfo* slot = EntryOfLand(land->id, "CheckUpgrade")) {
                // Only locked ground opens; a cell already open keeps what stands on it.
                if (slot->build_id == BuildId::LOCKED) slot->build_id = BuildId::EMPTY;
                Raise(EventType::UNLOCK_LAND, land);
            }
        }
    }
    const net::GameConstParamsConfig& params = Params();
    // Tested for equality, so the event goes out only for the upgrade that lands exactly on this
    // level and not again for higher ones.
    if (cfg->level == params.SHOW_LANDMARK_TIP_MAX_LEVEL.value)
        Raise(EventType::REMOVE_LANDMARK_TIP);
    if (cfg->level == params.ONLINE_BUILD_BOX.value) Raise(EventType::CHECK_ONLINE_BUILD_BOX_LEVEL);
    // Has to come before the next two calls: SetGiftRain and CheckSceneNeedUpgrade both read the
    // highest building from the map.
    if (net::MapInfo* map = GetMapInfo()) map->max_build_id = cfg->id;
    SetGiftRain();
    CheckSceneNeedUpgrade();
    if (cfg->level == params.GIFT_RAIN_MIN_LEVEL.value)
        Raise(EventType::START_GIFT_RAIN_COUNT_DOWN);
    ModuleManager::Instance().Show(ModuleType::GetNewLevelBuildpanel, upgradeInfo);
    Raise(EventType::CHECK_LADN_PRE_UNLOCK);
}

void GameController::CheckRankLevelUp() {
    // A smaller number is the better rank: going from 12 to 9 is a rise, while 9 to 9 or 9 to 12
    // ends here.
    if (upgradeInfo.rank_info.new_rank >= upgradeInfo.rank_info.old_rank) return;
    PrefsManager::Instance().SetReqRankCdTime(0);
    Raise(EventType::RANK_LEVEL_UP, true);
}

// --- the request guard ---------------------------------------------------------------------

void GameController::SetRequesting(CmdEnum cmd) {
    // Set before the event, so a listener that sends a command at once already meets the new
    // guard.
    isRequesting = cmd;
    Raise(EventType::REQUESTING, cmd != CmdEnum::NULL_CMD);
}

void GameController::ReleaseRequesting() {
    SetRequesting(CmdEnum::NULL_CMD);
}

// The offer is stored before the event, so listeners find the new one in preBuildInfo.
void GameController::TakeOffer(const net::PreBuildInfo& offer) {
    preBuildInfo = offer;
    Raise(EventType::UPDATE_BUILD);
}

// --- town commands -------------------------------------------------------------------------

void GameController::ReqBuyBuild() {
    // One command at a time: a tap during a pending purchase, merge or box opening is dropped and
    // not queued.
    if (isRequesting != CmdEnum::NULL_CMD) {
        Debug::Log("GameController.ReqBuyBuild: waits for command {}",
                   static_cast<int>(isRequesting));
        return;
    }
    const int32_t type = preBuildInfo.build_type;
    // The type comes from the server as a plain number. The test relies on REWARD_WATCH_AD being
    // the lowest and COMPOSE the highest value of the enum.
    if (type < static_cast<int32_t>(BuildBezierType::REWARD_WATCH_AD) ||
        type > static_cast<int32_t>(BuildBezierType::COMPOSE)) {
        Debug::LogWarning("GameController.ReqBuyBuild: offer type {} ignored", type);
        return;
    }
    switch (static_cast<BuildBezierType>(type)) {
        case BuildBezierType::REWARD_WATCH_AD:
            Raise(EventType::CLEAR_BUY_BUILD_WATCH_AD_TIME_DOWN);
            // The tap stopped the offer's countdown: a video that cannot play must give the
            // offer up, or the button would stay on a free building nobody can take.
            AdMananger::Instance().RemoveEventListener(
                EventType::AD_DISPLAY_FAIL,
                EventListener::Bind<&GameController::OnOfferAdvertFail>(this));
            // The listener was taken off just before, so repeated taps still leave a single
            // registration.
            AdMananger::Instance().AddEventListener(
                EventType::AD_DISPLAY_FAIL,
                EventListener::Bind<&GameController::OnOfferAdvertFail>(this));
            AdMananger::Instance().ShowAd(AdName::BuyBuildByLevelUpgrade, AdType::reward);
            return;
        case BuildBezierType::NOT_POSITION:
            PopMessageUtil::Instance().ShowSimpleItem(
                std::string(Constant::NO_BLOCK), PopMessageUtil::POPTYPE::normal, kToastSeconds);
            return;
        case BuildBezierType::NOT_COIN:
            // Without coins there are two ways on: a video for the building while the player has
            // no energy and video purchases are left, otherwise the slot machine.
            if (IsBuyFreeForAdvert()) {
                AdMananger::Instance().ShowAd(AdName::BuyBuildByCoinNotEnough, AdType::reward);
            } else {
                // The slot machine comes in behind the cloud transition.
                ModuleManager::Instance().Show(
                    ModuleType::SwitchScenePanel,
                    SwitchSceneData{ModuleType::SlotPanel, true, {}, false, nullptr});
            }
            return;
        case BuildBezierType::BUILD:
        case BuildBezierType::COMPOSE:
            // A super offer opens its own panel first and sends nothing yet; the purchase below is
            // the plain one.
            if (preBuildInfo.is_super > 0) {
                ModuleManager::Instance().Show(ModuleType::SuperDoublePanel, preBuildInfo);
                return;
            }
            // The tutorial's purchase steps give way to the purchase they point at.
            if (GuideController::Instance().needShowGuide &&
                GuideController::Instance().currentGuideID <= 2)
                ModuleManager::Instance().Hide(ModuleType::GuidePanel);
            // The zeros mean no super building, no watched video and no level-up offer, so the
            // purchase is reported as BuyBuildCoin.
            SendBuyBuild(0, 0, 0);
            return;
    }
}

// Both conditions are needed: with energy left, the player is sent to the slot machine even if
// video purchases remain.
bool GameController::IsBuyFreeForAdvert() {
    const net::UserData* user = HttpManager::Instance().UserData();
    return user != nullptr && user->profile.buy_build_ad_times > 0 &&
           user->profile.energy.energy <= 0;
}

// Sends the purchase and takes the guard. It does not test the guard itself; ReqBuyBuild has done
// so before it calls.
void GameController::SendBuyBuild(int32_t is_super, int32_t isWatch, int32_t isLevelUp) {
    if (is_super == 1) {
        // For a super purchase the is_super field of the offer holds the id of the building, so
        // the offer now shows that one.
        preBuildInfo.build_id = preBuildInfo.is_super;
    } else {
        // isLevelUp counts only when a video was watched: isWatch 1 with isLevelUp 1 is the
        // level-up offer, isWatch 1 with 0 is the video for missing coins, and isWatch 0 is a coin
        // purchase either way.
        const WayType way = isWatch != 1     ? WayType::BuyBuildCoin
                            : isLevelUp == 1 ? WayType::BuyBuildLevelUpAd
                                             : WayType::BuyBuildCoinNotEnoughAd;
        HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_quickbuy_click,
                                             ReportEventType::tab, way);
    }
    HttpManager::Instance().ReqBuyBuild(currentMapId, is_super, isWatch);
    SetRequesting(CmdEnum::BUY_BUILD);
}

void GameController::ReqComposeBuild(int32_t moveLandID, int32_t composeLandID,
                                     bool needDispatchEvent) {
    if (isRequesting != CmdEnum::NULL_CMD) return;
    // Set directly and not through SetRequesting, so that COMPOSE_BUILD goes out before
    // REQUESTING. The guard is already up when its listeners run, so they cannot start a second
    // command.
    isRequesting = CmdEnum::COMPOSE_BUILD;
    if (needDispatchEvent) Raise(EventType::COMPOSE_BUILD);
    HttpManager::Instance().ReqComposeBuild(currentMapId, moveLandID, composeLandID);
    Raise(EventType::REQUESTING, true);
}

void GameController::ReqDestroyBuild(int32_t landID) {
    // Respects the guard but does not take it, which is why RepDestroyBuild has nothing to
    // release.
    if (isRequesting != CmdEnum::NULL_CMD) return;
    HttpManager::Instance().ReqDestroyBuild(currentMapId, landID);
}

void GameController::ReqOpenBuildBox(int32_t land_id) {
    if (isRequesting != CmdEnum::NULL_CMD) return;
    SetRequesting(CmdEnum::OPEN_BUILD_BOX);
    HttpManager::Instance().ReqOpenBuildBox(currentMapId, land_id);
}

void GameController::ReqContinueBuildBox() {
    HttpManager::Instance().ReqContinueBuildBox(currentMapId);
}

void GameController::ReqOnlineBuildBox() {
    HttpManager::Instance().ReqOnlineBuildBox();
}

void GameController::OnOfferAdvertFail(const BaseEvent& e) {
    // The event text is the name of the advert that failed. Failures of other adverts are ignored,
    // and the listener stays for the right one.
    if (e.EventObj().AsText() != EnumName(AdName::BuyBuildByLevelUpgrade)) return;
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_FAIL, EventListener::Bind<&GameController::OnOfferAdvertFail>(this));
    HttpManager::Instance().ReqAbandonBuyBuild();
}

void GameController::ReqBuildProductCoin() {
    HttpManager::Instance().ReqHeart(currentMapId);
}

void GameController::ReqStartGiftRain(int32_t rainID, int32_t type) {
    // Registered before the request is sent, so that its result cannot be missed.
    HttpManager::Instance().AddEventListener(
        EventType::SERVER_RETURN, EventListener::Bind<&GameController::OnGiftRainReturn>(this));
    // Raises the board mask only; isRequesting stays as it is. OnGiftRainReturn therefore has to
    // lower the mask itself when the rain fails.
    Raise(EventType::REQUESTING, true);
    HttpManager::Instance().ReqStartGiftRain(currentMapId, rainID, type);
}

void GameController::OnGiftRainReturn(const BaseEvent& e) {
    const net::ServerReturn* result = e.EventObj().As<net::ServerReturn>();
    // Results of other commands pass through the same event, so the listener stays until the one
    // for this command comes.
    if (result == nullptr || result->cmdEnum != CmdEnum::START_GIFT_RAIN) return;
    HttpManager::Instance().RemoveEventListener(
        EventType::SERVER_RETURN, EventListener::Bind<&GameController::OnGiftRainReturn>(this));
    // A rain that did not start drops no boxes, so nothing else would lower the board mask.
    if (!result->isSuccess && isRequesting == CmdEnum::NULL_CMD)
        Raise(EventType::REQUESTING, false);
}

void GameController::ReqStartCoinRain(int32_t type) {
    HttpManager::Instance().ReqStartCoinRain(type);
}

void GameController::ReqReceiveUpgradeReward(int32_t buildID, int32_t isDouble,
                                             const std::string& randStr) {
    HttpManager::Instance().ReqReceiveUpgradeReward(currentMapId, buildID, isDouble, randStr);
}

void GameController::ReqReceiveWatchAdReward() {
    // The string belongs to the advert that RepBuyBuild or RepComposeBuild stored last, so this
    // call makes sense only after one of them.
    HttpManager::Instance().ReqReceiveWatchIntAdReward(currentMapId, showAdInfo.rand_string);
}

void GameController::ReqDoubleBuildIncome(int32_t type) {
    HttpManager::Instance().ReqDoubleBuildIncome(currentMapId, type);
}

// --- answers -------------------------------------------------------------------------------

void GameController::RepBuyBuild(const net::BuyBuildData& data) {
    upgradeInfo = data.upgrade;
    // Goes out before the cell is written, so listeners still find the old content in the copy and
    // have to take the new building from the payload. The pointer is to the caller's data and must
    // not be kept.
    Raise(EventType::BUY_BUILD, &data);
    if (net::BuildInfo* cell = EntryOfLand(data.land_id, "RepBuyBuild"))
        cell->build_id = SoundBuildId(data.build_id, GetIndexByLandID(data.land_id));
    TakeOffer(data.pre_build_info);
    // With a new level the guard stays until the new-level panel has had its reward. A level
    // the tables do not know opens no panel, so it cannot hold the guard either.
    const bool newLevel = upgradeInfo.build_id > 0 && FindBuild(upgradeInfo.build_id) != nullptr;
    // The guard is released only if it is still held for this purchase; another command's guard is
    // left alone.
    if (isRequesting == CmdEnum::BUY_BUILD && !newLevel) ReleaseRequesting();
    if (data.show_ad.show_int_ad == 1) {
        showAdInfo = data.show_ad;
        AdMananger::Instance().ShowAd(AdName::BuildMultipleMerge, AdType::game_int);
    }
    CheckRankLevelUp();
}

void GameController::RepComposeBuild(const net::ComposeBuildForm& form,
                                     const net::ComposeData& data) {
    (void)form;
    // Stored first, because CheckUpgrade and CheckRankLevelUp at the end work from it.
    upgradeInfo = data.upgrade;
    TakeOffer(data.pre_build_info);
    if (isRequesting == CmdEnum::COMPOSE_BUILD) ReleaseRequesting();
    if (data.show_ad.show_int_ad == 1) {
        showAdInfo = data.show_ad;
        AdMananger::Instance().ShowAd(AdName::BuildMultipleMerge, AdType::game_int);
    }
    // A land_id of -1 means that the answer brings no box.
    if (data.build_box.land_id != -1) (void)PlaceBox(data.build_box);
    CheckComposeResponse(data);
    CheckUpgrade();
    CheckRankLevelUp();
}

// The answer does not write the merged cells itself. It compares up to two of them with the copy,
// where the merge should already stand, and a difference brings the server's map.
void GameController::CheckComposeResponse(const net::ComposeData& data) {
    const size_t count = std::min<size_t>(data.update_land.size(), 2);
    for (size_t i = 0; i < count; ++i) {
        const net::UpdateLand& changed = data.update_land[i];
        // land_index counts from 1, so 5 means cell 4.
        const net::BuildInfo* cell =
            EntryAt(changed.land_index - 1, currentMapId, "CheckComposeResponse");
        if (cell == nullptr || cell->build_id != changed.build_id)
            HttpManager::Instance().ReqGetMapInfo();
    }
}

void GameController::RepDestroyBuild(const net::DestroyBuildForm& form,
                                     const net::DestroyBuildData& data) {
    // The land comes from the request that was sent. The cell is emptied before the box is placed,
    // since a box needs an empty cell and may fall on this one.
    if (net::BuildInfo* cell = EntryOfLand(form.land_id, "RepDestroyBuild"))
        cell->build_id = BuildId::EMPTY;
    TakeOffer(data.pre_build_info);
    if (data.build_box.land_id != -1) (void)PlaceBox(data.build_box);
    Raise(EventType::CHECK_NEED_MERGE_GUIDE);
}

void GameController::RepOpenBuildBox(const net::OpenBuildBoxData& data) {
    // Released before the cell is looked at, so that a box that cannot be drawn does not leave the
    // board blocked.
    if (isRequesting == CmdEnum::OPEN_BUILD_BOX) ReleaseRequesting();
    net::BuildInfo* cell = EntryOfLand(data.land_id, "RepOpenBuildBox");
    if (cell == nullptr || cell->build_id == BuildId::LOCKED) {
        // A box opened on a locked cell or a land off the board cannot be drawn: the server's
        // map replaces the copy.
        Debug::LogWarning(
            "GameController.RepOpenBuildBox: building {} on land {} opens no box; "
            "reloading the map",
            data.build_id, data.land_id);
        TakeOffer(data.pre_build_info);
        Raise(EventType::REQUESTING, false);
        HttpManager::Instance().ReqGetMapInfo();
        return;
    }
    cell->build_id = SoundBuildId(data.build_id, GetIndexByLandID(data.land_id));
    // Unlike BUY_BUILD, this event goes out after the cell has been written, so listeners find the
    // new building in the copy.
    Raise(EventType::OPEN_BUILD_BOX, &data);
    TakeOffer(data.pre_build_info);
    Raise(EventType::REQUESTING, false);
}

void GameController::RepContinueBuildBox(const net::ContinueBuildBoxData& data) {
    TakeOffer(data.pre_build_info);
    if (data.land_id != -1) (void)PlaceBox(net::BuildInfo{data.land_id, data.build_id});
    // Raised whether or not a box came, so the check for merges goes on when there are no more
    // boxes.
    Raise(EventType::CHECK_MERGE);
}

void GameController::RepOnlineBuildBox(const net::ContinueBuildBoxData& data) {
    TakeOffer(data.pre_build_info);
    if (data.land_id == -1) return;
    (void)PlaceBox(net::BuildInfo{data.land_id, data.build_id});
}

void GameController::RepHeart(const net::HeartData& data) {
    TakeOffer(data.pre_build_info);
    // Handled in the order of the list, so if one visitor troubles the town and a later one clears
    // it, the town ends up cleared.
    for (const net::InteractEventData& interaction : data.interact_list) Interact(interaction);
}

void GameController::Interact(const net::InteractEventData& data) {
    net::MapInfo* map = GetMapInfo();
    auto toast = [&](std::string_view text) {
        PopMessageUtil::Instance().ShowSimpleItem(
            fmt::format(fmt::runtime(text), data.interact_user_id), PopMessageUtil::POPTYPE::normal,
            kToastSeconds);
    };
    switch (data.interact_type) {
        case static_cast<int32_t>(InteractType::HEAL):
            toast(Constant::HEAL_STR);
            HealBuild(data);
            return;
        case static_cast<int32_t>(InteractType::CLEAR):
            toast(Constant::CLEAR_STR);
            if (map != nullptr) map->rubbish_producer = 0;
            Raise(EventType::RUBBISH_STATUS, false);
            return;
        case static_cast<int32_t>(InteractType::TROUBLE):
            toast(Constant::TROUBLE_STR);
            // rubbish_producer holds the id of the visitor who left the rubbish, and 0 after CLEAR
            // means there is none.
            if (map != nullptr) map->rubbish_producer = data.interact_user_id;
            Raise(EventType::RUBBISH_STATUS, true);
            return;
        default:
            Debug::Log("GameController.Interact: type {} ignored", data.interact_type);
            return;
    }
}

void GameController::HealBuild(const net::InteractEventData& data) {
    const int32_t index = GetIndexByLandID(data.heal_land_id);
    // The index is tested first, so a land off the board gives one warning, with the land's id,
    // and not a second one about a cell.
    net::BuildInfo* cell = index >= 0 ? EntryAt(index, kMapId, "HealBuild") : nullptr;
    if (cell == nullptr) {
        Debug::LogWarning("GameController.HealBuild: land {} is not a board cell",
                          data.heal_land_id);
        return;
    }
    cell->build_status = static_cast<int32_t>(BuildStatus::NORMAL);
    Raise(EventType::HEAL_SELF_BUILD, data);
}

void GameController::RepStartGiftRain(int32_t rainID, const net::StartGiftRainData& data) {
    // Copied into a member because the list is filtered below and the event hands out a pointer,
    // which then stays usable after this call.
    startGiftRainData_ = data;
    if (const config::GiftRainConfig* cfg =
            ConfigManager::Instance().GiftRainConfigMap().Find(rainID)) {
        startGiftRainData_.type = cfg->gift_rain_type;
    } else {
        Debug::LogWarning("GameController.RepStartGiftRain: unknown gift rain {}", rainID);
    }
    // The boxes of the first drop go into the copy at once, so that a merge right after the rain
    // finds them there. Boxes the copy cannot hold (a box id outside -2..-4, a land off the board,
    // a cell that is not free) are left out, and the map is reloaded.
    std::vector<net::BuildInfo>& boxes = startGiftRainData_.list;
    // RecordBox writes the copy without raising CONTINUE_BUILD_BOX for each box. Of three boxes
    // where one falls on an occupied cell, two stay in the list and one reload is requested.
    std::erase_if(
        boxes, [this](const net::BuildInfo& box) { return !RecordBox(box, "RepStartGiftRain"); });
    PrefsManager& prefs = PrefsManager::Instance();
    // Gift rains and coin rains raise the same count, from which GetGiftRainConfig picks every
    // third rain.
    prefs.SetGiftRainCount(prefs.GiftRainCount() + 1);
    Raise(EventType::START_GIFT_RAIN, &startGiftRainData_);
}

void GameController::RepStartCoinRain(const net::StartCoinRainData& data) {
    PrefsManager& prefs = PrefsManager::Instance();
    prefs.SetGiftRainCount(prefs.GiftRainCount() + 1);
    // Here the pointer is to the caller's data, not to a stored copy as for the gift rain, so it
    // is good only during the event.
    Raise(EventType::START_COIN_RAIN, &data);
}

void GameController::RepOpenLand(int32_t landIndex) {
    // landIndex counts from 1 like the table, so 1 opens cell 0. The event passes the number on
    // unchanged.
    net::BuildInfo* cell = EntryAt(landIndex - 1, currentMapId, "RepOpenLand");
    if (cell == nullptr) return;
    // A repeated answer is harmless to the cell: once it is open, whatever stands on it stays.
    if (cell->build_id == BuildId::LOCKED) cell->build_id = BuildId::EMPTY;
    Raise(EventType::OPEN_LAND, landIndex);
}

void GameController::FreshMap(const net::ConfigData& data) {
    // The panel was opened with a copy of the old offer, which is about to be replaced.
    ModuleManager::Instance().Hide(ModuleType::SuperDoublePanel);
    StoreMap(data.map_info);
    preBuildInfo = data.pre_build_info;
    // The map and the offer are both new by now, so listeners can redraw from them. The guard is
    // released last, so no command starts while the redraw is going on.
    Raise(EventType::FRESH_MAP);
    ReleaseRequesting();
}

// --- the coin ping -------------------------------------------------------------------------

void GameController::StartBuildProductCoin() {
    buildProductCoinTime = 0;
    // The timer ticks each second and the ticks are counted, so a changed spacing takes effect
    // without a restart of the timer.
    SetInterval::Start(Callback::Bind<&GameController::TickBuildProductCoin>(this), 1.0f);
}

void GameController::TickBuildProductCoin() {
    ++buildProductCoinTime;
    // Read anew at each tick. At least 1, so a missing or zero value gives one ping per second;
    // with 10, the tenth tick sends the ping and the count starts over.
    const int32_t space = std::max(1, Params().BUILD_PRODUCT_COIN_TIME_SPACE.value);
    if (buildProductCoinTime < space) return;
    buildProductCoinTime = 0;
    ReqBuildProductCoin();
}

}  // namespace client
