/*
 * Checks and stores another mayor's town, then asks the scene switch to open or close the visit
 * screen over it. A town passes through Sanitize before it is stored, so a stored visit has
 * exactly kCellCount cells when VisitPanel reads it through the getters. The same singleton keeps
 * the social list and answers lookups on the stored town, such as its top building level and land
 * bonuses. The transition payload carries just the visit type, so the record has to be in place
 * before the transition is requested.
 */
#include "client/social/VisitController.h"

#include <cstdlib>
#include <utility>

#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/SwitchSceneData.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

// build_id doubles as the cell state: -1 is locked, 0 is empty, and a value above 0 is a building
// id.
constexpr int32_t kLockedCell = -1;
constexpr int32_t kEmptyCell = 0;
constexpr const char* kCannotVisit = "This town cannot be visited right now.";

void Transition(SwitchSceneData request) {
    ModuleManager::Instance().Show(ModuleType::SwitchScenePanel, std::move(request), false);
}

}  // namespace

bool VisitController::Sanitize(net::AttackData& info) {
    std::vector<net::BuildInfo>& cells = info.map_info.build_info;
    if (cells.empty()) {
        engine::Log::Warn("VisitController: mayor {}'s town has no cells; not shown",
                          info.user_info.other_id);
        return false;
    }
    if (cells.size() != kCellCount) {
        engine::Log::Warn(
            "VisitController: mayor {}'s town has {} cells, the board {}; {}",
            info.user_info.other_id, cells.size(), kCellCount,
            cells.size() > kCellCount ? "the rest is left out" : "the missing ones stay locked");
        if (cells.size() > kCellCount) cells.resize(kCellCount);
    }
    const ConfigManager& tables = ConfigManager::Instance();
    // The checks run in sequence on one cell, so a cell emptied by the building check skips the
    // land check. A build_id of -3 becomes -1, while 0 and -1 pass through unchanged.
    for (net::BuildInfo& cell : cells) {
        if (cell.build_id > kEmptyCell && tables.BuildConfigMap().Find(cell.build_id) == nullptr) {
            engine::Log::Warn(
                "VisitController: unknown building {} on land {}; the cell is left "
                "empty",
                cell.build_id, cell.land_id);
            cell.build_id = kEmptyCell;
            cell.build_status = 0;
        } else if (cell.build_id < kLockedCell) {
            engine::Log::Warn("VisitController: cell status {} on land {}; shown locked",
                              cell.build_id, cell.land_id);
            cell.build_id = kLockedCell;
        }
        // Land is looked up for built cells only. Locked and empty cells may keep a land id the
        // tables lack, so readers still have to handle a failed land lookup.
        if (cell.build_id > kEmptyCell && tables.LandConfigMap().Find(cell.land_id) == nullptr) {
            engine::Log::Warn(
                "VisitController: a building on unknown land {}; the cell is left "
                "empty",
                cell.land_id);
            cell.build_id = kEmptyCell;
        }
    }
    // Padding follows the loop because its cells are already in their final form. A list of 17
    // gains three locked cells, whose land_id of -1 marks that they belong to no land.
    while (cells.size() < kCellCount) {
        net::BuildInfo locked;
        locked.build_id = kLockedCell;
        locked.land_id = -1;
        cells.push_back(locked);
    }
    return true;
}

void VisitController::VisitOtherPlayerScene(net::AttackData info, VisitType visitType) {
    ModuleManager& modules = ModuleManager::Instance();
    if (!Sanitize(info)) {
        PopMessageUtil::Instance().ShowSimpleItem(kCannotVisit, PopMessageUtil::POPTYPE::normal,
                                                  1.5f);
        // Nothing has been stored at this point, so the previous town stays in playerInfo. The way
        // home is requested only when a visit is already on screen.
        if (modules.ModuleIsShow(ModuleType::VisitPanel)) GoHome();
        return;
    }
    // Stored ahead of the transition: the panel takes its cells, names and target land from here,
    // not from the payload.
    playerInfo = std::move(info);
    type = visitType;
    SwitchSceneData request;
    request.moduleType = ModuleType::VisitPanel;
    request.isShow = true;
    request.data = Payload(static_cast<int32_t>(visitType));
    Transition(std::move(request));
    modules.Hide(ModuleType::SocialPanel);
    modules.Hide(ModuleType::RankPanel);
    modules.Hide(ModuleType::MessagePanel);
}

void VisitController::GoHome() {
    SwitchSceneData request;
    request.moduleType = ModuleType::VisitPanel;
    request.isShow = false;
    Transition(std::move(request));
}

void VisitController::SetSocialPanelData(const net::SocialData& data) {
    list = data.list;
    isShare = data.has_share == 1;
}

int32_t VisitController::LevelOfBuild(int32_t buildID) {
    // Locked and empty cells have no level, so they return 0 without a table lookup, as an id
    // missing from the table does after it.
    if (buildID <= 0) return 0;
    const config::BuildConfig* cfg = ConfigManager::Instance().BuildConfigMap().Find(buildID);
    return cfg != nullptr ? cfg->level : 0;
}

int32_t VisitController::GetMaxBuildLevel() const {
    return LevelOfBuild(playerInfo.map_info.max_build_id);
}

bool VisitController::HaveLandmark(int32_t id) const {
    for (const net::LandmarkInfo& mark : playerInfo.map_info.land_mark_info)
        if (mark.id == id) return true;
    return false;
}

int32_t VisitController::GetLandAddPercentByLandID(int32_t landID) const {
    const config::LandConfig* land = ConfigManager::Instance().LandConfigMap().Find(landID);
    if (land == nullptr) return 0;
    const std::vector<net::BuildInfo>& cells = playerInfo.map_info.build_info;
    // Land indexes count from 1 and cells from 0, so index 7 reads cell 6. The result depends on
    // build_info being in land index order, since the cell's own land_id is not compared.
    const int32_t i = land->index - 1;
    if (i < 0 || static_cast<size_t>(i) >= cells.size()) return 0;
    return cells[static_cast<size_t>(i)].add_percent;
}

void VisitController::RenderEmojiGroupByFriendship(engine::Node& group, int32_t friendship) {
    const net::UserData* user = HttpManager::Instance().UserData();
    const std::vector<net::SingleGameConstParam>* steps =
        user != nullptr ? &user->app_config.gameConstParamsConfig.FRIENDSHIP_LVL : nullptr;
    // Thresholds are compared with the magnitude, and the sign picks the face. With steps 10, 30
    // and 60, a friendship of -35 turns the first two faces angry and leaves the third neutral.
    const int32_t size = std::abs(friendship);
    for (size_t i = 0; i < group.ChildCount(); ++i) {
        // A face without a step of its own stays neutral (logged once per painting).
        const bool hasStep = steps != nullptr && i < steps->size();
        if (!hasStep && i == 0)
            engine::Log::Warn("VisitController: FRIENDSHIP_LVL has {} steps for {} faces",
                              steps != nullptr ? steps->size() : 0, group.ChildCount());
        const char* face = "emojiNormal";
        if (hasStep && size >= (*steps)[i].value)
            face = friendship > 0 ? "emojiLaugh" : "emojiAngry";
        if (auto* image = group.Child(i)->GetComponent<engine::Image>())
            if (auto path = CommonUtil::LoadImage(face)) image->picture = *path;
    }
}

int32_t VisitController::OwnUserId() {
    return PrefsManager::Instance().UserId();
}

void VisitController::Reset() {
    playerInfo = {};
    type = VisitType::NORMAL;
    list.clear();
    isShare = false;
}

}  // namespace client
