/*
 * Builds the town board from the cells and line groups of the screen's template and keeps it in
 * step with the map held by GameController. Waking looks up the nodes once; showing subscribes to
 * events, rebuilds the board and starts the countdowns; hiding drops the subscriptions and leaves
 * the timers to OnDestroy. A rebuild empties the list of buildings, gives every present cell a
 * status and creates a building where the map has one. Cells count from 0 and land indexes from 1,
 * so the code shifts by one wherever the two meet.
 */
#include "client/town/MainPanel.h"

#include <algorithm>
#include <string>

#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/town/BoardPayload.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildComponent.h"
#include "client/town/DragUI.h"
#include "client/town/GameController.h"
#include "engine/core/Log.h"
#include "protocol/tables/LandConfig.h"

namespace client {

namespace {

// Accepts nullptr, so a widget absent from the template is skipped instead of stopping the whole
// screen from showing.
void SetShown(engine::Node* node, bool shown) {
    if (node != nullptr) node->SetActive(shown);
}
void SetShown(const engine::NodeRef& ref, bool shown) {
    SetShown(ref.Get(), shown);
}

// Both names must match the template's child names exactly: OnAwake finds cells and pollution
// piles by them alone.
constexpr std::string_view kCellName = "BuildBaseRect";
constexpr std::string_view kRubbishName = "rubbish";

}  // namespace

void MainPanel::OnAwake() {
    engine::Node* node = GetNode();
    buildGroup = RefOf(node->Find("buildGroup"));
    if (buildGroup.Get() == nullptr) {
        engine::Log::Error("MainPanel: the template has no buildGroup");
        // Returning here leaves removedBuilds_ empty and every cell pointer null, which is why
        // later methods test both before use.
        return;
    }
    // Counts cells apart from the child index, because buildGroup also holds piles, line groups
    // and decorations between or around them. The order of the cell children therefore decides
    // which cell number each one gets.
    size_t cell = 0;
    for (size_t i = 0; i < buildGroup.Get()->ChildCount(); ++i) {
        engine::Node* child = buildGroup.Get()->Child(i);
        if (child->Name() == kRubbishName) rubbish.push_back(child->Ref());
        if (child->Name() != kCellName) continue;
        if (cell == buildBaseRects.size()) {
            engine::Log::Error("MainPanel: more than {} cells; the rest are not used",
                               BUILD_BASE_RECT_COUNT);
            break;
        }
        buildBaseRects[cell++] = child->AddComponent<BuildBaseRect>();
    }
    // Slots without a cell keep nullptr. The panel still works with the cells it has, so every
    // reader of buildBaseRects must expect a null entry.
    if (cell < buildBaseRects.size())
        engine::Log::Error("MainPanel: the board has {} cells, not {}", cell,
                           BUILD_BASE_RECT_COUNT);
    for (int32_t k = 0; k < kLineCount; ++k) {
        const std::string line = "line" + std::to_string(k);
        buildGroups[k] = RefOf(buildGroup.Get()->Find(line + "Group"));
        decorateGroups[2 * k] = RefOf(buildGroup.Get()->Find(line + "BehindImg"));
        decorateGroups[2 * k + 1] = RefOf(buildGroup.Get()->Find(line + "BeforeImg"));
        if (!buildGroups[k] || !decorateGroups[2 * k] || !decorateGroups[2 * k + 1])
            engine::Log::Error("MainPanel: line {} misses its group or a decoration", k);
    }
    // Decorations start hidden because CheckMapDecoratesNeedOpenByMaxLevel can switch them on but
    // has no way to switch them off.
    for (const engine::NodeRef& ref : decorateGroups)
        if (engine::Node* decoration = ref.Get()) decoration->SetActive(false);
    removedBuilds_ = RefOf(node->CreateChild("removedBuilds"));
    removedBuilds_.Get()->SetActive(false);
    FindLoopWidgets();
    FindScreenWidgets();
}

void MainPanel::OnShow() {
    EventDispatcher& global = GlobalDispatcher::Instance();
    // Each subscription made here needs its counterpart in RemoveListeners, bound to the same
    // method and object.
    global.AddEventListener(EventType::UNLOCK_LAND,
                            EventListener::Bind<&MainPanel::OnUnlockLandEvent>(this));
    global.AddEventListener(EventType::RUBBISH_STATUS,
                            EventListener::Bind<&MainPanel::OnRubbishStatus>(this));
    global.AddEventListener(EventType::FRESH_MAP,
                            EventListener::Bind<&MainPanel::OnFreshMap>(this));
    SetShown(autoMergeGuide.Get(), false);
    if (engine::Node* effect = giftRainEffect.Get()) effect->SetActive(false);
    SetShown(giftRainProBar, false);
    SetShown(coinRainProBar, false);
    InitBuild();
    AddLoopListeners();
    AddScreenListeners();
    AddBoxListeners();
    const net::UserData* user = HttpManager::Instance().UserData();
    // Missing user data counts as no unread mark, since the panel may be shown without it.
    SetMsgRedPoint(user != nullptr && user->profile.msg_red_point == 1);
    RenderLevelBox();
    SetShown(rankMsgRedPoint, false);
    StartGiftRainCountDown();
    GameController& town = GameController::Instance();
    town.CheckDoubleIncome();
    StartOnlineBuildBoxCountDown();
    RenderRubbishStatus();
    SoundManager::Instance().PlayMusic("BGM");
    town.CheckSceneNeedUpgrade();
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_pv, ReportEventType::pv,
                                         WayType::None);
}

void MainPanel::OnHide() {
    RemoveListeners();
}

void MainPanel::OnDestroy() {
    // Runs even if OnHide has already removed the listeners; the box part then returns at once
    // thanks to its boxListening_ flag.
    RemoveListeners();
    // The screen's timers outlive a hiding, not the panel.
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainCountDownStep>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::OnlineBuildBoxStep>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::CoinRainStep>(this));
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainStep>(this));
    SetTimeout::Clear(Callback::Bind<&MainPanel::DropNextGiftRainBox>(this));
    OnClearBuyBuildWatchAdTimeDown();
}

void MainPanel::RemoveListeners() {
    RemoveLoopListeners();
    RemoveScreenListeners();
    RemoveBoxListeners();
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::UNLOCK_LAND,
                               EventListener::Bind<&MainPanel::OnUnlockLandEvent>(this));
    global.RemoveEventListener(EventType::RUBBISH_STATUS,
                               EventListener::Bind<&MainPanel::OnRubbishStatus>(this));
    global.RemoveEventListener(EventType::FRESH_MAP,
                               EventListener::Bind<&MainPanel::OnFreshMap>(this));
}

// Gives nullptr both for an index off the board, such as the negative one of an unknown land, and
// for a cell the template lacks. Callers need just one null test for the two cases.
BuildBaseRect* MainPanel::Cell(int32_t index) const {
    if (index < 0 || index >= BUILD_BASE_RECT_COUNT) return nullptr;
    return buildBaseRects[static_cast<size_t>(index)];
}

// Empties the board before a rebuild. Handles in the list may already point to nothing or to a
// node marked destroyed, so those are skipped. Pictures of falling boxes are not in this list and
// survive the clearing; OnBoxMoveOver later decides whether they still count.
void MainPanel::ClearBuilds() {
    for (const engine::NodeRef& ref : builds) {
        engine::Node* node = ref.Get();
        if (node == nullptr || node->IsDestroyed()) continue;
        // Moved out before being destroyed: the node would otherwise remain a child of its line
        // group until the end of the frame and disturb the drawing positions of the new buildings.
        if (removedBuilds_.Get() != nullptr) node->SetParent(removedBuilds_.Get());
        node->Destroy();
    }
    builds.clear();
}

void MainPanel::InitBuild() {
    ClearBuilds();
    const net::MapInfo* map = GameController::Instance().GetMapInfo();
    const std::vector<net::BuildInfo> none;
    const std::vector<net::BuildInfo>& list = map != nullptr ? map->build_info : none;
    // A wrong length is not fatal: surplus entries are ignored, and cells beyond a short list are
    // locked. With no map at all the list is empty and the whole board is locked.
    if (list.size() != static_cast<size_t>(BUILD_BASE_RECT_COUNT))
        engine::Log::Warn("MainPanel: the map has {} cells, not {}", list.size(),
                          BUILD_BASE_RECT_COUNT);
    int32_t highest = 0;
    for (int32_t i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
        BuildBaseRect* cell = buildBaseRects[static_cast<size_t>(i)];
        if (cell == nullptr) continue;
        if (static_cast<size_t>(i) >= list.size()) {
            cell->SetStatus(BuildId::LOCKED, -1);
            continue;
        }
        const net::BuildInfo& entry = list[static_cast<size_t>(i)];
        const config::LandConfig* land = GameController::GetBoardLandConfig(entry.land_id);
        // Entry i must describe the land of index i + 1, so cell 7 accepts only index 8. Drawing a
        // mismatched entry would put a building on a cell other than the one its land id leads to.
        if (land == nullptr || land->index != i + 1) {
            if (land != nullptr)
                engine::Log::Warn("MainPanel: cell {} holds land {} of index {}; left locked", i,
                                  entry.land_id, land->index);
            cell->SetStatus(BuildId::LOCKED, -1);
            continue;
        }
        // A local copy, so that an unknown building can be replaced by EMPTY for drawing while the
        // model keeps its own value.
        int32_t buildID = entry.build_id;
        const bool knownBuilding =
            !BuildId::IsBuilding(buildID) ||
            ConfigManager::Instance().BuildConfigMap().Find(buildID) != nullptr;
        if (!knownBuilding || !IsKnownCellValue(buildID)) {
            engine::Log::Warn("MainPanel: cell {} holds unknown building {}; left empty", i,
                              buildID);
            buildID = BuildId::EMPTY;
        }
        cell->SetStatus(buildID, entry.land_id);
        // Locked cells leave before the maximum is updated, so `highest` reflects open cells only,
        // empty ones included.
        if (buildID == BuildId::LOCKED) continue;
        if (buildID != BuildId::EMPTY)
            CreateBuild(buildID, entry.land_id, entry.build_status, entry.event_duration);
        highest = std::max(highest, land->index);
    }
    // Turns the 1-based land index into a cell number. With no open cell this passes -1, which
    // still shows the first line's decorations.
    CheckMapDecoratesNeedOpenByMaxLevel(highest - 1);
}

BuildComponent* MainPanel::CreateBuild(int32_t buildID, int32_t landID, int32_t buildStatus,
                                       int32_t eventDuration) {
    const int32_t k = GameController::GetIndexByLandID(landID);
    if (k < 0) return nullptr;
    engine::Node* line = buildGroups[static_cast<size_t>(k / BUILD_LINE_LENGTH)].Get();
    BuildBaseRect* cell = buildBaseRects[static_cast<size_t>(k)];
    if (line == nullptr || cell == nullptr) return nullptr;
    std::unique_ptr<engine::Node> made = ResourceManager::Instantiate("UI/BuildComponent");
    if (made == nullptr) {
        engine::Log::Error("MainPanel: the building template cannot be made");
        return nullptr;
    }
    engine::Node* node = line->AddChild(std::move(made));
    auto* build = node->AddComponent<BuildComponent>();
    node->AddComponent<DragUI>();
    // The world position is used because the building's parent is the line group, not the parent
    // of the cell.
    build->Init(landID, buildID, cell->GetNode()->WorldPosition(), buildStatus, eventDuration);
    builds.push_back(node->Ref());
    build->SetBuildSiblingIndex(k);
    return build;
}

bool MainPanel::CheckEmptyByMap() const {
    return std::any_of(buildBaseRects.begin(), buildBaseRects.end(), [](const BuildBaseRect* c) {
        return c != nullptr && c->Status() == BuildBaseRectStatus::EMPTY;
    });
}

void MainPanel::CheckMapDecoratesNeedOpenByMaxLevel(int32_t index) {
    if (index <= -BUILD_LINE_LENGTH) return;
    const int32_t last = std::min(index / BUILD_LINE_LENGTH, kLineCount - 1);
    for (int32_t k = 0; k <= last; ++k) {
        for (engine::Node* decoration :
             {decorateGroups[2 * k].Get(), decorateGroups[2 * k + 1].Get()})
            if (decoration != nullptr) decoration->SetActive(true);
    }
}

void MainPanel::RenderRubbishStatus() {
    const net::MapInfo* map = GameController::Instance().GetMapInfo();
    // Without a map the town counts as unpolluted, so the piles are hidden.
    const bool polluted = map != nullptr && map->rubbish_producer > 0;
    for (const engine::NodeRef& pile : rubbish)
        if (engine::Node* n = pile.Get()) n->SetActive(polluted);
}

void MainPanel::OnUnlockLand(const config::LandConfig& land) {
    if (land.land_type != config::LandType::NORMAL) return;
    const int32_t k = land.index - 1;
    BuildBaseRect* cell = Cell(k);
    if (cell == nullptr) {
        engine::Log::Warn("MainPanel: unlocked land {} has index {}, not a board cell", land.id,
                          land.index);
        return;
    }
    cell->SetStatus(BuildId::EMPTY, -1);
    CheckMapDecoratesNeedOpenByMaxLevel(k);
}

void MainPanel::OnUnlockLandEvent(const BaseEvent& e) {
    // An event whose payload is not a land record is ignored.
    if (const auto* land = PayloadRecord<config::LandConfig>(e.EventObj())) OnUnlockLand(*land);
}

void MainPanel::OnRubbishStatus(const BaseEvent&) {
    RenderRubbishStatus();
}

void MainPanel::OnFreshMap(const BaseEvent&) {
    InitBuild();
}

}  // namespace client
