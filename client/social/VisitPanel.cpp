/*
 * Draws the visited town held by VisitController and runs the interactions on it. OnAwake collects
 * the template's nodes once; each OnShow then lays out cells and buildings, picks the scenery,
 * fills in the mayor's details and starts listening for server answers. In a normal visit the
 * buttons send requests, and the answers redraw the rubbish state. In a steal or rob visit
 * SOCIAL_EVENT_OVER leads to the reward and a timed return home. Listeners and timers are tied to
 * this object, so both hiding and destruction release them.
 */
#include "client/social/VisitPanel.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "client/app/core/Timers.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/app/util/FormatUtils.h"
#include "client/app/util/NodeUtil.h"
#include "client/config/ConfigManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/slot/SlotController.h"
#include "client/social/AvatarImage.h"
#include "client/social/VisitBuildComponent.h"
#include "client/social/VisitController.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/GameController.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/SocialRecords.h"
#include "protocol/tables/BuildConfig.h"

namespace client {

namespace {

// Five cells in each of four rows give the 20 cells of VisitController::kCellCount. The lines
// array in the class has a fixed size of 4, so a change to the row count has to reach it too.
constexpr int32_t kLineLength = 5;
constexpr int32_t kLineCount = 4;
constexpr const char* kBuildTemplate = "UI/VisitBuildComponent";

// These helpers skip a reference whose node is gone or was never found, which lets the panel keep
// running with an incomplete template.
void SetShown(const engine::NodeRef& ref, bool shown) {
    if (engine::Node* n = ref.Get()) n->SetActive(shown);
}

void SetText(const engine::NodeRef& ref, std::string value) {
    engine::Node* n = ref.Get();
    if (auto* text = n != nullptr ? n->GetComponent<engine::Text>() : nullptr)
        text->text = std::move(value);
}

void SetButton(const engine::NodeRef& ref, bool enabled) {
    engine::Node* n = ref.Get();
    auto* button = n != nullptr ? n->GetComponent<engine::Button>() : nullptr;
    if (button != nullptr) CommonUtil::SetGray(*button, !enabled, enabled);
}

const net::TroubleData* AnswerOf(const BaseEvent& e) {
    // The payload holds a pointer, so As returns a pointer to that pointer. The result is null
    // both when the payload has another type and when the carried pointer itself is null.
    const auto* const* answer = e.EventObj().As<const net::TroubleData*>();
    return answer != nullptr ? *answer : nullptr;
}

void ShowMessage(const std::string& message) {
    AlertData alert;
    alert.msg = message.empty() ? "That did not work, Mayor." : message;
    ModuleManager::Instance().Show(ModuleType::AlertPanel, std::move(alert), false);
}

}  // namespace

void VisitPanel::OnAwake() {
    engine::Node* root = GetNode();
    auto find = [&](std::string_view path) { return engine::NodeRef(root->Find(path)); };
    buildGroup = find("buildGroup");
    for (int r = 0; r < kLineCount; ++r) {
        lines[r] = find(fmt::format("buildGroup/line{}Group", r));
        // Behind goes in before Before for each row, because LayoutBuilds finds row r at entries
        // 2r and 2r + 1.
        decorations.push_back(find(fmt::format("buildGroup/line{}BehindImg", r)));
        decorations.push_back(find(fmt::format("buildGroup/line{}BeforeImg", r)));
    }
    for (int s = 0; s < 3; ++s) scenes.push_back(find(fmt::format("lvl_{}", s)));
    if (engine::Node* group = buildGroup.Get()) {
        // Child order decides the cell number: the first BuildBaseRect becomes cell 0 and is
        // paired with build_info[0]. Reordering these children in the template would move
        // buildings to other places on the board.
        for (size_t i = 0; i < group->ChildCount(); ++i) {
            engine::Node* child = group->Child(i);
            if (child->Name() == "rubbish") rubbish.push_back(child->Ref());
            if (child->Name() != "BuildBaseRect") continue;
            // The visit-mode cell is chosen before the cell is first shown.
            BuildBaseRect* cell = NodeUtil::AddMissingComponent<BuildBaseRect>(*child);
            cell->SetSelf(false);
            cells.push_back(child->Ref());
        }
    }
    for (const engine::NodeRef& d : decorations) SetShown(d, false);
    visitGroup = find("visitGroup");
    closeBtn = find("visitGroup/closeBtn");
    clearBtn = find("visitGroup/clearBtn");
    troubleBtn = find("visitGroup/troubleBtn");
    nickText = find("playerInfoGroup/nickText");
    levelText = find("playerInfoGroup/levelText");
    headIcon = find("playerInfoGroup/Image/headIcon");
    emojiGroup = find("playerInfoGroup/emojiGroup");
    shieldComponent = find("playerInfoGroup/shieldComponent");
    shieldText = find("playerInfoGroup/shieldComponent/shieldText");
    cleanAnim = find("cleanAnim");
    robAnim = find("robAnim");
    // A missing widget is logged but does not stop the panel. The cell count matters because cells
    // beyond the template's own have nowhere to be drawn.
    if (!buildGroup || cells.size() != VisitController::kCellCount || !closeBtn || !clearBtn ||
        !troubleBtn || !nickText || !levelText || !headIcon || !emojiGroup || !cleanAnim ||
        !robAnim)
        engine::Log::Error("VisitPanel: the template misses a widget ({} cells)", cells.size());
    // The lambda captures nothing and asks the controller at call time, so it does not depend on
    // this panel's lifetime and follows whichever town is stored.
    BuildBaseRect::VisitAddPercent() = [](int32_t landID) {
        return VisitController::Instance().GetLandAddPercentByLandID(landID);
    };
}

// The index here is the position in the pool of building views, not the cell number. With
// buildings on cells 2 and 7 only, the view for cell 7 is at index 1.
VisitBuildComponent* VisitPanel::Build(size_t i) const {
    engine::Node* n = i < builds.size() ? builds[i].Get() : nullptr;
    return n != nullptr ? n->GetComponent<VisitBuildComponent>() : nullptr;
}

BuildBaseRect* VisitPanel::Cell(size_t i) const {
    engine::Node* n = i < cells.size() ? cells[i].Get() : nullptr;
    return n != nullptr ? n->GetComponent<BuildBaseRect>() : nullptr;
}

// The order matters: type is set before LayoutBuilds because CreateBuild hands it to each building
// view, and buildCount restarts at 0 so that views from an earlier visit are reused from the
// front.
void VisitPanel::OnShow() {
    // Shifts the effect by half the difference from a height of 1280: a screen height of 1600
    // gives y = -160, and 1280 gives 0.
    if (engine::Node* rob = robAnim.Get())
        rob->SetPosition({0, (1280 - NodeUtil::ScreenHeight()) / 2});
    SetShown(robAnim, false);
    SetShown(cleanAnim, false);
    // The payload is the visit type as an int32_t, as VisitOtherPlayerScene packs it. Without one,
    // the type stored in the controller is used.
    const int32_t* kind = data.As<int32_t>();
    type = kind != nullptr ? static_cast<VisitType>(*kind) : VisitController::Instance().Type();
    buildCount = 0;
    LayoutBuilds();
    RenderScene();
    RenderVisitType();
    PanelButtons::Bind(closeBtn.Get(), this, [this] { GoHome(); });
    // The request reads other_id when the button is pressed, so the handler needs no copy of the
    // mayor's id from the time of binding.
    PanelButtons::Bind(clearBtn.Get(), this, [] {
        HostCallUtil::Instance().ReportEvent(Category::vist_page, EventName::tm_visit_clean,
                                             ReportEventType::tab, WayType::None);
        HttpManager::Instance().ReqClearRubbish(
            VisitController::Instance().GetPlayerInfo().user_info.other_id);
    });
    PanelButtons::Bind(troubleBtn.Get(), this, [] {
        HostCallUtil::Instance().ReportEvent(Category::vist_page, EventName::tm_visit_pollute,
                                             ReportEventType::tab, WayType::None);
        HttpManager::Instance().ReqTroubler(
            VisitController::Instance().GetPlayerInfo().user_info.other_id);
    });
    Listen(true);
    HostCallUtil::Instance().ReportEvent(Category::vist_page, EventName::tm_visit_pv,
                                         ReportEventType::pv, WayType::None);
}

void VisitPanel::OnHide() {
    PanelButtons::Unbind(closeBtn.Get(), this);
    PanelButtons::Unbind(clearBtn.Get(), this);
    PanelButtons::Unbind(troubleBtn.Get(), this);
    Listen(false);
    StopTimers();
}

void VisitPanel::OnDestroy() {
    // Repeats the release for a panel destroyed without being hidden first. After OnHide the call
    // returns at once, because listening_ is already false.
    Listen(false);
    StopTimers();
}

void VisitPanel::StopTimers() {
    SetTimeout::Clear(cleanDone_);
    SetTimeout::Clear(robDone_);
    SetTimeout::Clear(goHome_);
}

void VisitPanel::Listen(bool on) {
    // Keeps registration balanced: a second OnShow without a hide in between would otherwise add
    // the same handlers again and answer each event twice.
    if (on == listening_) return;
    listening_ = on;
    HttpManager& http = HttpManager::Instance();
    auto& global = GlobalDispatcher::Instance();
    // The binds are built afresh on each call, so removal relies on a new bind of the same method
    // and object matching the one that was added. Both branches need to list the same pairs of
    // event and dispatcher.
    const auto trouble = EventListener::Bind<&VisitPanel::OnTrouble>(this);
    const auto clear = EventListener::Bind<&VisitPanel::OnClearRubbish>(this);
    const auto heal = EventListener::Bind<&VisitPanel::OnHealBuild>(this);
    const auto over = EventListener::Bind<&VisitPanel::OnSocialEventOver>(this);
    if (on) {
        http.AddEventListener(EventType::TROUBLE, trouble);
        http.AddEventListener(EventType::CLEAR_RUBBISH, clear);
        http.AddEventListener(EventType::HEAL_BUILD, heal);
        global.AddEventListener(EventType::SOCIAL_EVENT_OVER, over);
    } else {
        http.RemoveEventListener(EventType::TROUBLE, trouble);
        http.RemoveEventListener(EventType::CLEAR_RUBBISH, clear);
        http.RemoveEventListener(EventType::HEAL_BUILD, heal);
        global.RemoveEventListener(EventType::SOCIAL_EVENT_OVER, over);
    }
}

void VisitPanel::LayoutBuilds() {
    const VisitController& visit = VisitController::Instance();
    const std::vector<net::BuildInfo>& info = visit.GetBuildInfo();
    const ConfigManager& tables = ConfigManager::Instance();
    // Highest land index among the cells that are not locked. It decides how many rows get their
    // decorations.
    int32_t highest = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        BuildBaseRect* cell = Cell(i);
        if (cell == nullptr) continue;
        if (i >= info.size()) {
            // Cells past the end of the town's list are drawn as locked ones without a land.
            cell->SetStatus(-1, -1);
            continue;
        }
        const net::BuildInfo& b = info[i];
        cell->SetStatus(b.build_id, b.land_id);
        // Locked cells stop here and do not extend the decorated rows. Empty cells go on to count
        // towards highest, although they get no building view.
        if (b.build_id == -1) continue;
        const config::LandConfig* land = tables.LandConfigMap().Find(b.land_id);
        // An empty cell can have a land the table does not know; its position then stands in, so
        // cell 4 counts as index 5.
        const int32_t index = land != nullptr ? land->index : static_cast<int32_t>(i) + 1;
        highest = std::max(highest, index);
        if (b.build_id != 0) {
            // Counted before the call because CreateBuild uses buildCount - 1 as the view's slot
            // in the pool.
            ++buildCount;
            CreateBuild(b.land_id, b.build_id, static_cast<int32_t>(i), b.build_status,
                        b.event_duration);
        }
    }
    // Views left from a larger town are hidden, not destroyed, so a later visit can take them
    // again. After nine buildings, a town with six hides slots 6 to 8.
    for (size_t k = static_cast<size_t>(buildCount); k < builds.size(); ++k)
        if (engine::Node* n = builds[k].Get()) n->SetActive(false);
    // Indexes count from 1, hence the subtraction: a highest index of 10 gives 9 / 5 = row 1, and
    // 11 gives row 2. Row 0 stays decorated even when no cell is open.
    const int32_t lastRow = highest > 0 ? (highest - 1) / kLineLength : 0;
    for (int32_t r = 0; r < kLineCount; ++r) {
        SetShown(decorations[static_cast<size_t>(2 * r)], r <= lastRow);
        SetShown(decorations[static_cast<size_t>(2 * r + 1)], r <= lastRow);
    }
}

void VisitPanel::CreateBuild(int32_t landID, int32_t buildID, int32_t index, int32_t status,
                             int32_t duration) {
    // Integer division turns the cell number into its row, so cell 13 lands in row 2. The clamp
    // keeps the access to lines within its four entries.
    const int32_t row = std::clamp(index / kLineLength, 0, kLineCount - 1);
    engine::Node* line = lines[row].Get();
    engine::Node* node = nullptr;
    // The pool grows only when this town has more buildings than there are views; otherwise the
    // view in slot buildCount - 1 is taken over.
    if (builds.size() < static_cast<size_t>(buildCount)) {
        std::unique_ptr<engine::Node> made = ResourceManager::Instantiate(kBuildTemplate);
        if (made == nullptr || line == nullptr) {
            engine::Log::Error("VisitPanel: no building view to show building {}", buildID);
            return;
        }
        NodeUtil::AddMissingComponent<VisitBuildComponent>(*made);
        node = line->AddChild(std::move(made));
        builds.push_back(node->Ref());
    } else {
        node = builds[static_cast<size_t>(buildCount - 1)].Get();
        if (node == nullptr) return;
        // A reused view may hang under the row of its former cell, so it moves to the new row
        // before its order among the siblings is set.
        if (line != nullptr && node->Parent() != line) node->SetParent(line);
        node->SetActive(true);
    }
    const BuildBaseRect* cell = Cell(static_cast<size_t>(index));
    // The view sits under a row node and not under the cell, so it is given the cell's place in
    // world coordinates.
    const engine::Vec2 world = cell != nullptr ? cell->GetNode()->WorldPosition() : engine::Vec2{};
    const int32_t order = GameController::SetBuildSiblingIndex(index);
    // A negative order means no particular place, and the view keeps its current one.
    if (order >= 0) node->SetSiblingIndex(order);
    const VisitController& visit = VisitController::Instance();
    const bool target = landID == visit.GetTargetLandID();
    if (auto* view = node->GetComponent<VisitBuildComponent>())
        view->Init(landID, buildID, world, status, duration, type, target);
}

void VisitPanel::RenderScene() {
    const int32_t level = VisitController::Instance().GetMaxBuildLevel();
    const net::UserData* user = HttpManager::Instance().UserData();
    sceneLevel = -1;
    if (user != nullptr) {
        const auto& steps = user->app_config.gameConstParamsConfig.SCENE_LVL;
        // The last step reached wins, so SCENE_LVL has to be in ascending order. With steps 0, 10
        // and 20, level 14 sets sceneLevel to 1; a level below every step leaves -1.
        for (size_t i = 0; i < steps.size(); ++i)
            if (level >= steps[i].value) sceneLevel = static_cast<int32_t>(i);
    }
    // With sceneLevel at -1 no index matches, so all the scenes are hidden.
    for (size_t s = 0; s < scenes.size(); ++s)
        SetShown(scenes[s], static_cast<int32_t>(s) == sceneLevel);
    if (sceneLevel < 0) return;
    for (const engine::NodeRef& ref : decorations) {
        engine::Node* n = ref.Get();
        auto* image = n != nullptr ? n->GetComponent<engine::Image>() : nullptr;
        if (image == nullptr) continue;
        // The picture name is the node's name followed by the level: line2BehindImg at level 1
        // loads line2BehindImg1. Renaming these nodes therefore changes which art is loaded. If
        // loading fails, the former picture stays.
        if (auto path = CommonUtil::LoadImage(fmt::format("{}{}", n->Name(), sceneLevel)))
            image->picture = *path;
    }
}

void VisitPanel::RenderVisitType() {
    const VisitController& visit = VisitController::Instance();
    const net::AttackData& info = visit.GetPlayerInfo();
    if (engine::Node* head = headIcon.Get())
        AvatarImage::Show(*head, info.user_info.avatar, info.user_info.gender);
    SetText(nickText, info.user_info.nick_name);
    SetText(levelText, fmt::format("Lv.{}", visit.GetMaxBuildLevel()));
    const bool normal = type == VisitType::NORMAL;
    SetShown(visitGroup, normal);
    SetShown(emojiGroup, normal);
    SetShown(shieldComponent, !normal);
    // A normal visit shows the friendship faces and sets the buttons. Steal and rob visits hide
    // visitGroup with its buttons, so they show the shield count and set just the heaps.
    if (normal) {
        if (engine::Node* group = emojiGroup.Get())
            VisitController::RenderEmojiGroupByFriendship(*group, info.user_info.friendship);
        RenderRubbish(info.map_info.rubbish_producer);
    } else {
        SetText(shieldText, std::to_string(visit.GetShieldCount()));
        for (const engine::NodeRef& heap : rubbish)
            SetShown(heap, info.map_info.rubbish_producer > 0);
    }
}

// The producer is the user id of whoever left the rubbish, and 0 or less means there is none.
// Littering is offered only in a town without rubbish, and cleaning only when the rubbish is
// someone else's: if producer and own id are both 42, the heaps show and both buttons are off.
void VisitPanel::RenderRubbish(int32_t producer) {
    if (producer <= 0) {
        SetButton(troubleBtn, true);
        SetButton(clearBtn, false);
    } else {
        SetButton(troubleBtn, false);
        SetButton(clearBtn, producer != VisitController::OwnUserId());
    }
    for (const engine::NodeRef& heap : rubbish) SetShown(heap, producer > 0);
}

void VisitPanel::OnTrouble(const BaseEvent& e) {
    const net::TroubleData* answer = AnswerOf(e);
    if (answer == nullptr) return;
    if (answer->status != 0) ShowMessage(answer->message);
    // Redrawn after a refusal as well, since the answer names the current producer either way.
    RenderRubbish(answer->rubbish_producer);
}

void VisitPanel::OnClearRubbish(const BaseEvent& e) {
    const net::TroubleData* answer = AnswerOf(e);
    if (answer == nullptr) return;
    if (answer->status != 0) {
        ShowMessage(answer->message);
        RenderRubbish(answer->rubbish_producer);
        return;
    }
    // After a success the heaps stay visible during the sweep; OnCleanDone removes them when the
    // timer ends.
    SetShown(cleanAnim, true);
    if (engine::App* app = engine::App::Current())
        if (engine::Node* broom = cleanAnim.Get()) {
            broom->SetRotation(-20);
            // Four swings of 1.2 / 4 = 0.3 seconds fill kCleanSeconds. With Yoyo an even number of
            // loops brings the broom back to -20 degrees.
            app->Tweens().Rotate(*broom, 20, kCleanSeconds / 4).SetLoops(4, engine::LoopType::Yoyo);
        }
    SetTimeout::Start(cleanDone_, kCleanSeconds, true);
}

void VisitPanel::OnCleanDone() {
    // Stops any swing still running before the broom is hidden, as the timer and the tween end
    // independently.
    if (engine::App* app = engine::App::Current())
        if (engine::Node* broom = cleanAnim.Get()) app->Tweens().KillTweensOf(*broom);
    SetShown(cleanAnim, false);
    RenderRubbish(0);
}

void VisitPanel::OnHealBuild(const BaseEvent& e) {
    const net::TroubleData* answer = AnswerOf(e);
    if (answer == nullptr) return;
    if (answer->status != 0) {
        ShowMessage(answer->message);
        RenderRubbish(answer->rubbish_producer);
    }
    // Sent after a refusal too, so that a listener waiting for the heal hears of its end. The
    // event carries the answer's pointer, and the listener has to read status to tell the outcomes
    // apart.
    GlobalDispatcher::Instance().DispatchEvent(EventType::HEAL_BUILD_OVER, answer);
}

void VisitPanel::OnSocialEventOver(const BaseEvent&) {
    // A steal has no blast to play and goes straight to the reward.
    if (type == VisitType::STEAL) {
        ShowResult();
        return;
    }
    const bool defended = VisitController::Instance().GetPlayerInfo().is_defence == 1;
    if (defended)
        HostCallUtil::Instance().ReportEvent(Category::Slotpage, EventName::tm_slot_defended,
                                             ReportEventType::value, WayType::None);
    SetShown(robAnim, true);
    if (engine::App* app = engine::App::Current())
        if (engine::Node* blast = robAnim.Get()) {
            blast->SetScale({0.3f, 0.3f});
            // The blast starts at 0.3 and grows to 1.2, or to 0.8 when the town was defended.
            // Growth takes half of kRobSeconds, 0.75 seconds, and the blast then holds its size
            // until OnRobDone hides it.
            app->Tweens()
                .Scale(*blast, defended ? 0.8f : 1.2f, kRobSeconds / 2)
                .SetEase(engine::Ease::OutBack);
        }
    SetTimeout::Start(robDone_, kRobSeconds, true);
}

void VisitPanel::OnRobDone() {
    SetShown(robAnim, false);
    ShowResult();
}

void VisitPanel::ShowResult() {
    const double reward = SlotController::Instance().GetSocialReward();
    PopIconUtil::Instance().ShowPopIconItem("+" + FormatUtils::FormatNumber(reward), IconType::COIN,
                                            1.5f);
    // The raid's coins are already the player's on the server; its spin answer carries the
    // balance, so the counter shows it now rather than at the next coin ping.
    HttpManager& http = HttpManager::Instance();
    const net::SlotSubmitData* spin = SlotController::Instance().SubmitData();
    // A missing user, a missing spin answer or a negative coin value leaves the balance as it is.
    // The write comes before AnnounceResource, so a listener that reads the profile at that moment
    // finds the new balance.
    if (net::UserData* user = http.UserData();
        user != nullptr && spin != nullptr && spin->coin >= 0)
        user->profile.coins = spin->coin;
    http.AnnounceResource("COIN", reward);
    GlobalDispatcher::Instance().DispatchEvent(EventType::SOCIAL_ANIMATION_OVER);
    // Leaves the reward on screen for kHomeDelay. In a rob the return therefore starts about 1.5 +
    // 2.0 = 3.5 seconds after SOCIAL_EVENT_OVER.
    SetTimeout::Start(goHome_, kHomeDelay, true);
}

void VisitPanel::GoHome() {
    // Drops pending callbacks first, so that an animation timer cannot fire into a panel that is
    // already on its way out.
    StopTimers();
    VisitController::Instance().GoHome();
}

}  // namespace client
