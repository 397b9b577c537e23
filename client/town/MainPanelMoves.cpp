// The moves of the main panel's board: drops of a dragged building (move, merge, exchange,
// sale), the undo of a local change the server never heard of, and the equal buildings the
// automatic merge and the hints look for.
#include <algorithm>
#include <cmath>
#include <string>

#include "client/app/dialogs/AlertData.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/util/Constant.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/GuideController.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildComponent.h"
#include "client/town/DragUI.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/core/Log.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

constexpr float kToastSeconds = 1.5f;
// Search start for the nearest cell in SwapBuild. The comparison there is strict, so a cell 999
// units away or farther is never picked and the target stays -1.
constexpr int32_t kNoDistance = 999;
constexpr std::string_view kDeleteQuestion = "Dear Mayor, are you sure to delete this building?";

// Turns a kept reference back into a building. An empty reference, a destroyed node and a node
// without the component all give null, so callers that held the reference across a dialog or a
// request need only one test.
BuildComponent* BuildOf(const engine::NodeRef& ref) {
    engine::Node* n = ref.Get();
    if (n == nullptr || n->IsDestroyed()) return nullptr;
    return n->GetComponent<BuildComponent>();
}

// A building is at the top when its config row names no next one. A building without a config is
// not top, so code that goes on to read the config must test for null itself, as GetSameBuildDir
// does.
bool IsTop(const BuildComponent& b) {
    return b.Config() != nullptr && b.Config()->next_id <= 0;
}

// True while the town still has a board command out. The drop handlers ask this before they change
// anything, because a second command would not be sent and the board would then show a change
// nobody requested.
bool Pending() {
    return GameController::Instance().isRequesting != net::CmdEnum::NULL_CMD;
}

}  // namespace

// A missing cell yields the zero vector, which looks like a real position. Callers that must tell
// the two apart check Cell(index) first, as the search in SwapBuild does.
engine::Vec2 MainPanel::CellWorldPosition(int32_t index) const {
    const BuildBaseRect* cell = Cell(index);
    return cell != nullptr ? cell->GetNode()->WorldPosition() : engine::Vec2{};
}

bool MainPanel::MaskShown() const {
    return maskImg.Get() != nullptr && maskImg.Get()->ActiveSelf();
}

void MainPanel::ShowRightBtnGroup() {
    if (deleteBtn.Get() != nullptr) deleteBtn.Get()->SetActive(false);
    if (rightBtnGroup.Get() != nullptr) rightBtnGroup.Get()->SetActive(true);
}

void MainPanel::PutIntoLine(BuildComponent& b, int32_t index) {
    if (index < 0 || index >= BUILD_BASE_RECT_COUNT) return;
    engine::Node* line = buildGroups[static_cast<size_t>(index / BUILD_LINE_LENGTH)].Get();
    if (line == nullptr) return;
    engine::Node* node = b.GetNode();
    // Taken before the parent changes and written back afterwards, so that the building keeps its
    // place on the screen whatever the offset of the new line.
    const engine::Vec2 world = node->WorldPosition();
    if (node->Parent() != line) node->SetParent(line);
    node->SetWorldPosition(world);
    b.SetBuildSiblingIndex(index);
}

// The reference leaves the list before the node is destroyed, so later walks over builds don't
// meet it. Callers must read the land, index or id they still need beforehand and not touch b
// afterwards.
void MainPanel::RemoveBuild(BuildComponent& b) {
    engine::Node* node = b.GetNode();
    std::erase_if(builds, [node](const engine::NodeRef& ref) { return ref.Get() == node; });
    // Taken out of its line at once, so the line's children no longer include a building that is
    // on its way out.
    if (removedBuilds_.Get() != nullptr) node->SetParent(removedBuilds_.Get());
    node->Destroy();
}

// --- drops -----------------------------------------------------------------------------------

void MainPanel::OnDragStartBuild() {
    if (deleteBtn.Get() != nullptr) deleteBtn.Get()->SetActive(true);
    if (rightBtnGroup.Get() != nullptr) rightBtnGroup.Get()->SetActive(false);
}

void MainPanel::OnDragOverBuild(BuildComponent& b) {
    ShowRightBtnGroup();
    if (!b.NeedDestroy()) {
        SwapBuild(b);
        return;
    }
    // Dropped on the delete button while touching another building as well: the player's aim
    // is unclear, so nothing is sold and the building goes home.
    const auto* drag = b.GetNode()->GetComponent<DragUI>();
    if (drag != nullptr && drag->IsCollision()) {
        MoveToSourcePos(b);
        return;
    }
    // Nothing is sold during the tutorial.
    if (GuideController::Instance().needShowGuide) {
        MoveToSourcePos(b);
        return;
    }
    // The answer comes long after this call, and the building may be merged or removed by then.
    // The callbacks therefore keep a reference and look the building up again; if it is gone they
    // do nothing.
    const engine::NodeRef ref = b.GetNode()->Ref();
    AlertData alert;
    alert.msg = std::string(kDeleteQuestion);
    alert.onOK = [this, ref] {
        if (BuildComponent* build = BuildOf(ref)) DeleteBuild(*build);
    };
    alert.onClose = [this, ref] {
        if (BuildComponent* build = BuildOf(ref)) MoveToSourcePos(*build);
    };
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert));
}

// Moves the building to the nearest cell if that cell is empty, otherwise sends it home. The board
// is changed at once, without waiting for the server, so the data for taking the move back is
// stored along the way.
void MainPanel::SwapBuild(BuildComponent& b) {
    const engine::Vec2 here = b.GetNode()->WorldPosition();
    int32_t best = kNoDistance;
    int32_t target = -1;
    for (int32_t i = 0; i < BUILD_BASE_RECT_COUNT; ++i) {
        if (Cell(i) == nullptr) continue;
        const engine::Vec2 d = CellWorldPosition(i) - here;
        // Distances are cut to whole units: 10.2 and 10.9 both count as 10, and as only a smaller
        // value replaces the best, the cell with the lower index wins such a tie.
        const auto distance = static_cast<int32_t>(
            std::sqrt(static_cast<double>(d.x) * d.x + static_cast<double>(d.y) * d.y));
        if (distance < best) {
            best = distance;
            target = i;
        }
    }
    // A board command in flight would refuse the move without a word, so the building goes
    // back just as it does while the mask is up.
    if (target < 0 || Cell(target)->Status() != BuildBaseRectStatus::EMPTY || MaskShown() ||
        Pending()) {
        MoveToSourcePos(b);
        return;
    }
    GameController& town = GameController::Instance();
    // Read before ChangePos gives the building its new land; both the clearing of the old cell and
    // the undo need the index it came from.
    const int32_t from = b.Index();
    if (BuildBaseRect* old = Cell(from)) old->SetBuild(BuildId::EMPTY);
    Cell(target)->SetBuild(b.BuildID());
    // These three fields are all that OnReductionComposeBuild has to go by when it takes a move
    // back: which building, where it stood, and that it was a move.
    swapBuildComp = b.GetNode()->Ref();
    oldIndex = from;
    composeType = ComposeType::MOVE;
    const int32_t targetLand = Cell(target)->LandID();
    // Must come before ChangePos: the request names the land the building leaves, and after
    // ChangePos b.LandID() would be the target's.
    town.ReqComposeBuild(b.LandID(), targetLand, false);
    town.UpdateMapInfosBySwap(from, target, town.currentMapId);
    b.ChangePos(targetLand, CellWorldPosition(target));
    PutIntoLine(b, target);
    CheckNeedMergeGuide();
}

// Sends a dragged building home. It still has its old land and index, so only its position and
// line are restored; the cells and the town's map are left alone and no request is made.
void MainPanel::MoveToSourcePos(BuildComponent& b) {
    // Otherwise a mark left from the delete button would turn the next ordinary drop into another
    // question about a sale.
    b.ClearNeedDestroy();
    b.ChangePos(b.LandID(), CellWorldPosition(b.Index()));
    PutIntoLine(b, b.Index());
}

void MainPanel::DeleteBuild(BuildComponent& b) {
    // The sale would not be sent while another board command is pending: the building stays.
    if (Pending()) {
        engine::Log::Info("MainPanel: a sale while a board command is pending is not made");
        MoveToSourcePos(b);
        return;
    }
    // The land id and the cell are both taken from b, so they come before RemoveBuild destroys it;
    // the request then works with the saved number.
    const int32_t landID = b.LandID();
    if (BuildBaseRect* cell = Cell(b.Index())) cell->SetBuild(BuildId::EMPTY);
    RemoveBuild(b);
    GameController::Instance().ReqDestroyBuild(landID);
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_delect_click,
                                         ReportEventType::tab, WayType::None);
}

// Handles a drop onto another building. It only checks and sends the request; whether the pair
// merges or changes places is decided in OnComposeBuild, which finds the two buildings through the
// references stored here.
void MainPanel::OnCollisionBuild(BuildComponent& moved, BuildComponent& touched) {
    ShowRightBtnGroup();
    collisionBuild = touched.GetNode()->Ref();
    moveBuild = moved.GetNode()->Ref();
    // A stolen or robbed building stays put, and so does an unopened box: a building dropped
    // on a box's cell goes back.
    if (touched.Status() != BuildStatus::NORMAL || BuildId::IsBox(touched.BuildID())) {
        MoveToSourcePos(moved);
        return;
    }
    // A command in flight refuses the merge: the building goes home rather than stay where it
    // was dropped.
    if (Pending()) {
        MoveToSourcePos(moved);
        return;
    }
    // The land the building came from, kept as a number because the building can't tell later: an
    // exchange gives it another land and a merge destroys it. Both undo branches start from this
    // value.
    moveBuildLandID = moved.LandID();
    if (GuideController::Instance().needShowGuide &&
        GuideController::Instance().currentGuideID == 3)
        ModuleManager::Instance().Hide(ModuleType::GuidePanel);
    GameController::Instance().ReqComposeBuild(moved.LandID(), touched.LandID(), true);
}

// Carries out the drop stored by OnCollisionBuild. Equal buildings below the top level merge into
// the touched one; any other pair changes places. Either way composeType records which it was, for
// the undo.
void MainPanel::OnComposeBuild() {
    BuildComponent* moved = BuildOf(moveBuild);
    BuildComponent* target = BuildOf(collisionBuild);
    if (moved == nullptr || target == nullptr) {
        engine::Log::Warn("MainPanel: a merge without both buildings");
        return;
    }
    GameController& town = GameController::Instance();
    // Both indexes are read up front, since RemoveBuild and ChangePos below take away or alter
    // what they are read from.
    const int32_t a = moved->Index();
    const int32_t b = target->Index();
    if (moved->BuildID() > 0 && moved->BuildID() == target->BuildID() && !IsTop(*moved)) {
        composeType = ComposeType::MERGE;
        town.UpdateMapInfoByComposeBuild(a, b, town.currentMapId);
        if (BuildBaseRect* cell = Cell(a)) cell->SetBuild(BuildId::EMPTY);
        RemoveBuild(*moved);
        target->UpgradeLevel();
        HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_merge_click,
                                             ReportEventType::tab, WayType::None);
        GuideController& guide = GuideController::Instance();
        // The merge that tutorial step 3 waits for has happened: the mask goes and the next step
        // starts. The return skips the merge hint, which would compete with that step.
        if (guide.needShowGuide && guide.currentGuideID == 3) {
            if (maskImg.Get() != nullptr) maskImg.Get()->SetActive(false);
            guide.NextGuide();
            return;
        }
        CheckNeedMergeGuide();
        return;
    }
    if (a == b) {
        MoveToSourcePos(*moved);
        return;
    }
    if (IsTop(*moved))
        PopMessageUtil::Instance().ShowSimpleItem(std::string(Constant::MAX_LEVEL),
                                                  PopMessageUtil::POPTYPE::normal, kToastSeconds);
    composeType = ComposeType::SWAP;
    town.UpdateMapInfosBySwap(a, b, town.currentMapId);
    // Both lands are read before either building moves. After the first ChangePos the moved
    // building already reports the target's land, and the target would be sent to the place it is
    // standing on.
    const int32_t movedLand = moved->LandID();
    const int32_t targetLand = target->LandID();
    moved->ChangePos(targetLand, CellWorldPosition(b));
    target->ChangePos(movedLand, CellWorldPosition(a));
    PutIntoLine(*moved, b);
    PutIntoLine(*target, a);
    // Each cell gets the id of the building that arrived. With a = 2 and b = 5, cell 2 now holds
    // the target's id and cell 5 the moved one's.
    if (BuildBaseRect* cell = Cell(a)) cell->SetBuild(target->BuildID());
    if (BuildBaseRect* cell = Cell(b)) cell->SetBuild(moved->BuildID());
    CheckNeedMergeGuide();
}

// Takes back the last local change according to composeType, using the references and numbers left
// by SwapBuild and OnCollisionBuild. The town's map is handled in each branch even if a building
// is gone; only the work on the nodes is then skipped.
void MainPanel::OnReductionComposeBuild() {
    GameController& town = GameController::Instance();
    const int32_t map = town.currentMapId;
    switch (composeType) {
        case ComposeType::SWAP: {
            BuildComponent* moved = BuildOf(moveBuild);
            BuildComponent* target = BuildOf(collisionBuild);
            const int32_t a = GameController::GetIndexByLandID(moveBuildLandID);
            // After the exchange the moved building stands where the target was, so its present
            // index is the target's old one. With the start at 2 and the target at 5, a is 2 and b
            // is 5 again.
            const int32_t b = moved != nullptr ? moved->Index() : -1;
            town.UpdateMapInfosByReductionSwap(b, a, map);
            if (moved == nullptr || target == nullptr || a < 0 || b < 0) break;
            moved->ChangePos(moveBuildLandID, CellWorldPosition(a));
            target->ChangePos(town.GetLandIDByIndex(b, map), CellWorldPosition(b));
            PutIntoLine(*moved, a);
            PutIntoLine(*target, b);
            if (BuildBaseRect* cell = Cell(a)) cell->SetBuild(moved->BuildID());
            if (BuildBaseRect* cell = Cell(b)) cell->SetBuild(target->BuildID());
            break;
        }
        case ComposeType::MERGE: {
            BuildComponent* target = BuildOf(collisionBuild);
            const int32_t a = GameController::GetIndexByLandID(moveBuildLandID);
            const int32_t b = target != nullptr ? target->Index() : -1;
            town.UpdateMapInfoByReductionComposeBuild(a, b, map);
            if (target == nullptr || a < 0) break;
            // Comes before the two uses of BuildID() below. Merged buildings had equal ids, so
            // once the target is back to its former id, that same id also describes the building
            // that was destroyed and is now created again.
            target->Downgrade();
            if (BuildBaseRect* cell = Cell(a)) cell->SetBuild(target->BuildID());
            CreateBuild(target->BuildID(), moveBuildLandID,
                        static_cast<int32_t>(BuildStatus::NORMAL), -1);
            break;
        }
        case ComposeType::MOVE: {
            BuildComponent* b = BuildOf(swapBuildComp);
            // The index the building was moved to. That cell is emptied, and the building's id
            // goes back to the cell at oldIndex.
            const int32_t present = b != nullptr ? b->Index() : -1;
            if (BuildBaseRect* cell = Cell(present)) cell->SetBuild(BuildId::EMPTY);
            if (b != nullptr)
                if (BuildBaseRect* cell = Cell(oldIndex)) cell->SetBuild(b->BuildID());
            town.UpdateMapInfosByReductionSwap(present, oldIndex, map);
            if (b == nullptr) break;
            b->ChangePos(town.GetLandIDByIndex(oldIndex, map), CellWorldPosition(oldIndex));
            PutIntoLine(*b, oldIndex);
            break;
        }
        case ComposeType::NONE:
            // Nothing was changed here; the board is freed all the same.
            town.ReleaseRequesting();
            break;
    }
}

// --- equal buildings ---------------------------------------------------------------------------

std::vector<MainPanel::SameBuildGroup> MainPanel::GetSameBuildDir() const {
    // Groups stand in the order in which their level first appears, and buildings keep the order
    // of the list. Levels 3, 5, 3 give a group for 3 with the first and third building and a group
    // for 5 with one, so callers must expect groups of a single building. The pointers are plain
    // ones and hold only while the buildings live.
    std::vector<SameBuildGroup> groups;
    for (const engine::NodeRef& ref : builds) {
        BuildComponent* b = BuildOf(ref);
        // The config is tested before IsTop because IsTop answers false without one, and the level
        // is read from it just below. Top buildings are left out as they have nothing to merge
        // into.
        if (b == nullptr || b->BuildID() <= 0 || b->Status() != BuildStatus::NORMAL ||
            b->Config() == nullptr || IsTop(*b))
            continue;
        const int32_t level = b->Config()->level;
        auto it = std::find_if(groups.begin(), groups.end(),
                               [level](const SameBuildGroup& g) { return g.level == level; });
        if (it == groups.end()) {
            groups.push_back({level, {b}});
        } else {
            it->builds.push_back(b);
        }
    }
    return groups;
}

}  // namespace client
