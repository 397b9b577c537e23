/*
 * Fills the handbook from the current town at every showing and passes rewarded-video results on
 * to its entries. OnAwake looks up the nodes and wraps the landmark children once, while OnShow
 * supplies the data and FillRow writes a list row when the list asks for one. Row entries are made
 * on first use and kept by node, so a node that comes round again is refilled and not wrapped a
 * second time. The video listener lives from OnShow until OnHide or OnDestroy.
 */
#include "client/profile/HandbookPanel.h"

#include <algorithm>

#include "client/app/events/BaseEvent.h"
#include "client/app/modules/ModuleManager.h"
#include "client/config/ConfigManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/town/GameController.h"
#include "engine/ui/ScrollList.h"
#include "protocol/tables/BuildConfig.h"
#include "protocol/tables/LandmarkConfig.h"

namespace client {

void HandbookPanel::OnAwake() {
    CommonAppModule::OnAwake();
    isDialog = true;
    engine::Node* base = BaseUI();
    if (base == nullptr) return;
    closeBtn_ = engine::NodeRef(base->Find("closeBtn"));
    viewport_ = engine::NodeRef(base->Find("scrollView/Viewport"));
    // The children are wrapped in their order under the node, because OnShow pairs entry i with
    // landmark row i.
    if (engine::Node* landmarks = base->Find("landmarks"))
        for (size_t i = 0; i < landmarks->ChildCount(); ++i)
            landmarks_.push_back(std::make_unique<HandbookItem>(*landmarks->Child(i)));
    // The callback is set once and reads buildList and reachedLevel_ when it is called, so a later
    // showing only has to renew those two and the count.
    if (engine::ScrollList* list = viewport_.GetComponent<engine::ScrollList>())
        list->SetFill([this](int index, engine::Node& node) { FillRow(index, node); });
}

void HandbookPanel::OnShow() {
    CommonAppModule::OnShow();
    PanelButtons::Bind(closeBtn_.Get(), this,
                       [] { ModuleManager::Instance().Hide(ModuleType::HandbookPanel); });
    const GameController& town = GameController::Instance();
    // The list and the level must be in place before SetCount, since FillRow reads both for the
    // rows it draws.
    buildList = town.GetBuildListByCurrentMap();
    reachedLevel_ = ReachedLevel();
    if (engine::ScrollList* list = viewport_.GetComponent<engine::ScrollList>())
        list->SetCount(static_cast<int>(buildList.size()));

    const std::vector<const config::LandmarkConfig*> rows =
        ConfigManager::Instance().GetLandmarkByMapID(kLandmarkMapId);
    // With five entries and three rows, entries 3 and 4 get a null row, and the && keeps row->id
    // from being read for them.
    for (size_t i = 0; i < landmarks_.size(); ++i) {
        const config::LandmarkConfig* row = i < rows.size() ? rows[i] : nullptr;
        landmarks_[i]->SetInfo(row, row != nullptr && town.HaveLandmark(row->id, kLandmarkMapId));
    }
    AdMananger::Instance().AddEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&HandbookPanel::OnAdDisplaySuccess>(this));
    HostCallUtil::Instance().ReportEvent(Category::Picturepage, EventName::tm_pictureshow,
                                         ReportEventType::pv, WayType::None);
}

void HandbookPanel::OnHide() {
    PanelButtons::Unbind(closeBtn_.Get(), this);
    StopListening();
}

void HandbookPanel::OnDestroy() {
    StopListening();
}

// The removal names the same event, method and object as the registration in OnShow. It can run
// twice, from OnHide and then OnDestroy, and also when the panel was never shown.
void HandbookPanel::StopListening() {
    AdMananger::Instance().RemoveEventListener(
        EventType::AD_DISPLAY_SUCCESS,
        EventListener::Bind<&HandbookPanel::OnAdDisplaySuccess>(this));
}

HandbookItem& HandbookPanel::ItemFor(engine::Node& node) {
    // For a new node operator[] stores an empty pointer, and the reference lets the next line fill
    // that same slot.
    std::unique_ptr<HandbookItem>& item = rows_[&node];
    if (!item) item = std::make_unique<HandbookItem>(node);
    return *item;
}

int32_t HandbookPanel::ReachedLevel() {
    // The town's record of its highest building moves with merges; a building bought at a
    // level the town never had stands on the board before the record says so.
    const GameController& town = GameController::Instance();
    // The record is the floor and buildings on the board can only raise it: a record of 5 with
    // levels 3 and 7 on the board gives 7. Cells without a positive id and ids without a config
    // row do not count.
    int32_t level = town.GetMaxBuildLevel();
    if (const std::vector<net::BuildInfo>* cells = town.GetBuildInfoByMapId(kLandmarkMapId))
        for (const net::BuildInfo& cell : *cells)
            if (cell.build_id > 0)
                if (const config::BuildConfig* cfg =
                        ConfigManager::Instance().GetBuildConfig(cell.build_id))
                    level = std::max(level, cfg->level);
    return level;
}

void HandbookPanel::FillRow(int index, engine::Node& node) {
    // The sign is tested before the cast, because -1 as size_t would be a huge index. An index
    // outside the list passes a null row on to the entry.
    const config::BuildConfig* row = index >= 0 && static_cast<size_t>(index) < buildList.size()
                                         ? buildList[static_cast<size_t>(index)]
                                         : nullptr;
    ItemFor(node).SetInfo(row, reachedLevel_);
}

const HandbookItem* HandbookPanel::ItemOn(const engine::Node* node) const {
    for (const auto& item : landmarks_)
        if (item->Node() == node) return item.get();
    // A lookup with find leaves the map as it is, where operator[] would add an empty entry for an
    // unknown node.
    const auto it = rows_.find(node);
    return it != rows_.end() ? it->second.get() : nullptr;
}

void HandbookPanel::OnAdDisplaySuccess(const BaseEvent& e) {
    const std::string_view adName = e.EventObj().AsText();
    // The panel does not choose the entry the video was for; landmarks and rows alike get the name
    // and decide for themselves.
    for (const auto& item : landmarks_) item->OnAdDisplaySuccess(adName);
    for (const auto& [node, item] : rows_) item->OnAdDisplaySuccess(adName);
}

}  // namespace client
