// The main panel's build boxes and gift rains: a box arriving on its cell (a falling picture that
// becomes a box on the board), a box opened into its building, and a gift rain's opening
// animation, the drop of its boxes one by one and, for a timed rain, its bar and the box asked
// for each second a cell is free.
#include <fmt/format.h>

#include <cmath>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/resources/ResourceManager.h"
#include "client/app/util/NodeUtil.h"
#include "client/net/HttpManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/BoardPayload.h"
#include "client/town/BoxComponent.h"
#include "client/town/BuildBaseRect.h"
#include "client/town/BuildBezierData.h"
#include "client/town/BuildComponent.h"
#include "client/town/BuildStatus.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "protocol/tables/GiftRainConfig.h"

namespace client {

namespace {

// Size of the full bar; GiftRainStep scales the width and keeps the height.
constexpr engine::Vec2 kGiftRainBarSize{380, 40};
constexpr std::string_view kGiftRainAnimation = "xiangziyu";
// Seconds between two boxes of a rain, so ten boxes take about one second to start falling.
constexpr float kDropSpacing = 0.1f;

// Returns 0 while there is no Main instance, so a rain's elapsed time is then 0 as well.
double PlayTime() {
    const Main* main = Main::Instance();
    return main != nullptr ? main->PlayTime() : 0.0;
}

}  // namespace

void MainPanel::AddBoxListeners() {
    // The flag keeps a repeated call from registering the handlers twice, which could process one
    // box event two times.
    if (boxListening_) return;
    boxListening_ = true;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::CONTINUE_BUILD_BOX,
                            EventListener::Bind<&MainPanel::OnContinueBuildBoxEvent>(this));
    global.AddEventListener(EventType::BOX_MOVE_OVER,
                            EventListener::Bind<&MainPanel::OnBoxMoveOverEvent>(this));
    global.AddEventListener(EventType::OPEN_BUILD_BOX,
                            EventListener::Bind<&MainPanel::OnOpenBuildBoxEvent>(this));
    global.AddEventListener(EventType::START_GIFT_RAIN,
                            EventListener::Bind<&MainPanel::OnStartGiftRainEvent>(this));
}

void MainPanel::RemoveBoxListeners() {
    // Reached from both OnHide and OnDestroy; the second call finds the flag cleared and does
    // nothing.
    if (!boxListening_) return;
    boxListening_ = false;
    EventDispatcher& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::CONTINUE_BUILD_BOX,
                               EventListener::Bind<&MainPanel::OnContinueBuildBoxEvent>(this));
    global.RemoveEventListener(EventType::BOX_MOVE_OVER,
                               EventListener::Bind<&MainPanel::OnBoxMoveOverEvent>(this));
    global.RemoveEventListener(EventType::OPEN_BUILD_BOX,
                               EventListener::Bind<&MainPanel::OnOpenBuildBoxEvent>(this));
    global.RemoveEventListener(EventType::START_GIFT_RAIN,
                               EventListener::Bind<&MainPanel::OnStartGiftRainEvent>(this));
}

void MainPanel::OnContinueBuildBoxEvent(const BaseEvent& e) {
    if (const auto* box = e.EventObj().As<net::BuildInfo>()) OnContinueBuildBox(*box);
}

void MainPanel::OnBoxMoveOverEvent(const BaseEvent& e) {
    if (const auto* data = e.EventObj().As<BuildBezierData>()) OnBoxMoveOver(*data);
}

void MainPanel::OnOpenBuildBoxEvent(const BaseEvent& e) {
    if (const auto* data = PayloadRecord<net::OpenBuildBoxData>(e.EventObj()))
        OnOpenBuildBox(*data);
}

void MainPanel::OnStartGiftRainEvent(const BaseEvent& e) {
    if (const auto* data = PayloadRecord<net::StartGiftRainData>(e.EventObj()))
        OnStartGiftRain(*data);
}

// Searches the buildings on the board, where a box still falling is not yet listed. Callers rely
// on that to tell a box that stands from one in the air. Nodes marked destroyed are skipped
// because their handles can still answer until they are freed.
BuildComponent* MainPanel::BuildOnLand(int32_t landID) const {
    for (const engine::NodeRef& ref : builds) {
        engine::Node* n = ref.Get();
        if (n == nullptr || n->IsDestroyed()) continue;
        auto* b = n->GetComponent<BuildComponent>();
        if (b != nullptr && b->LandID() == landID) return b;
    }
    return nullptr;
}

// --- one box -------------------------------------------------------------------------------------

void MainPanel::OnContinueBuildBox(const net::BuildInfo& b) {
    const int32_t k = GameController::GetIndexByLandID(b.land_id);
    BuildBaseRect* cell = Cell(k);
    if (cell == nullptr || !BuildId::IsBox(b.build_id) || buildGroup.Get() == nullptr) {
        engine::Log::Warn("MainPanel: box {} on land {} has no cell; the map is reloaded",
                          b.build_id, b.land_id);
        HttpManager::Instance().ReqGetMapInfo();
        return;
    }
    // Both tests are needed. A matching status alone may mean that the box is still falling; a
    // second message for it then goes on to the next check, finds the cell not empty and reloads
    // the map.
    if (cell->Status() == ToCellStatus(b.build_id) && BuildOnLand(b.land_id) != nullptr) return;
    if (cell->Status() != BuildBaseRectStatus::EMPTY) {
        engine::Log::Warn("MainPanel: box {} for cell {}, which holds {}; the map is reloaded",
                          b.build_id, k, static_cast<int32_t>(cell->Status()));
        HttpManager::Instance().ReqGetMapInfo();
        return;
    }
    std::unique_ptr<engine::Node> made = ResourceManager::Instantiate("UI/BoxComponent");
    if (made == nullptr) {
        // Without the falling picture the box lands at once.
        engine::Log::Error("MainPanel: the falling box template cannot be made");
        // Must come before OnBoxMoveOver, which creates the box only if the cell's status already
        // matches it.
        cell->SetBuild(b.build_id);
        OnBoxMoveOver({b.build_id, b.land_id});
        return;
    }
    // The cell is taken before the fall starts, so CheckEmptyByMap no longer counts it as free
    // while the box is in the air.
    cell->SetBuild(b.build_id);
    engine::Node* node = buildGroup.Get()->AddChild(std::move(made));
    // The cell's local position fits here because the falling picture is added to buildGroup, the
    // parent of the cells.
    node->AddComponent<BoxComponent>()->Init(b.land_id, b.build_id, cell->GetNode()->Position(),
                                             NodeUtil::ScreenHeight());
}

void MainPanel::OnBoxMoveOver(const BuildBezierData& data) {
    const int32_t k = GameController::GetIndexByLandID(data.landID);
    BuildBaseRect* cell = Cell(k);
    // The board was rebuilt while the box fell: what the cell shows now is the server's.
    if (cell == nullptr || cell->Status() != ToCellStatus(data.buildID) ||
        BuildOnLand(data.landID) != nullptr) {
        engine::Log::Info("MainPanel: box {} on land {} landed on a rebuilt cell; not drawn again",
                          data.buildID, data.landID);
        return;
    }
    // From here the box is an ordinary entry in `builds`, found by BuildOnLand and removed by
    // ClearBuilds.
    CreateBuild(data.buildID, data.landID, static_cast<int32_t>(BuildStatus::NORMAL), -1);
}

void MainPanel::OnOpenBuildBox(const net::OpenBuildBoxData& data) {
    const int32_t k = GameController::GetIndexByLandID(data.land_id);
    BuildBaseRect* cell = Cell(k);
    if (cell == nullptr) return;
    // Done even while the box is falling: its later landing then finds a status that differs from
    // the box, or a building already there, and draws nothing.
    cell->SetBuild(data.build_id);
    // A box that the board did not show (it was still falling) becomes the building at once.
    if (BuildOnLand(data.land_id) == nullptr && BuildId::IsBuilding(data.build_id))
        CreateBuild(data.build_id, data.land_id, static_cast<int32_t>(BuildStatus::NORMAL), -1);
}

// --- the gift rain -------------------------------------------------------------------------------

void MainPanel::OnStartGiftRain(const net::StartGiftRainData& d) {
    // Kept as a copy because the boxes drop over many timer calls, long after the event has been
    // handled.
    startGiftRainData = d;
    giftRainDropIndex = 0;
    // Set before anything else can run, since StartGiftRainCountDown must not start a new
    // countdown during a rain.
    rainUnderWay_ = true;
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainCountDownStep>(this));
    // A drop chain left from an earlier rain would share giftRainDropIndex with the new one, and
    // both would advance it.
    SetTimeout::Clear(Callback::Bind<&MainPanel::DropNextGiftRainBox>(this));
    engine::Node* effect = giftRainEffect.Get();
    auto* animator = effect != nullptr ? effect->GetComponent<engine::Animator>() : nullptr;
    if (animator == nullptr) {
        // Without the effect the rain still takes place; only its opening is left out.
        DropNextGiftRainBox();
        return;
    }
    effect->SetActive(true);
    // Raised before Play because OnGiftRainEffectOver ignores a call made while the flag is down.
    giftRainOpening_ = true;
    animator->completed.AddUnique({this, 0}, [this](const std::string& clip, int) {
        if (clip == kGiftRainAnimation) OnGiftRainEffectOver();
    });
    // If the clip cannot play, no completion will arrive, so the opening is ended by hand; the
    // boxes would otherwise never start to drop.
    if (!animator->Play(kGiftRainAnimation, false, 0)) {
        engine::Log::Warn("MainPanel: the gift-rain effect has no animation {}",
                          kGiftRainAnimation);
        OnGiftRainEffectOver();
    }
}

void MainPanel::OnGiftRainEffectOver() {
    // Lets the opening end once. Without this test a second completion would call
    // DropNextGiftRainBox again and start a parallel chain of drops.
    if (!giftRainOpening_) return;
    giftRainOpening_ = false;
    if (engine::Node* effect = giftRainEffect.Get()) {
        if (auto* animator = effect->GetComponent<engine::Animator>())
            animator->completed.Remove({this, 0});
        effect->SetActive(false);
    }
    DropNextGiftRainBox();
}

// Drops one box and schedules itself for the next. The call that finds the list used up finishes
// the rain's drop: three boxes fall at about 0, 0.1 and 0.2 seconds, and the finish comes at about
// 0.3. An empty list finishes in the first call.
void MainPanel::DropNextGiftRainBox() {
    const std::vector<net::BuildInfo>& list = startGiftRainData.list;
    if (giftRainDropIndex >= list.size()) {
        FinishGiftRainDrop();
        return;
    }
    // The index moves on whatever becomes of the box, so an entry rejected by OnContinueBuildBox
    // does not hold up the others.
    OnContinueBuildBox(list[giftRainDropIndex++]);
    SetTimeout::Start(Callback::Bind<&MainPanel::DropNextGiftRainBox>(this), kDropSpacing);
}

void MainPanel::FinishGiftRainDrop() {
    // A normal rain goes on after its listed boxes and stays under way until GiftRainStep sees its
    // time run out. Any other type ends here, is counted in the preferences and lets the next
    // countdown start.
    if (startGiftRainData.type == config::GiftRainConfig::kNormal) {
        if (buildBtn != nullptr) buildBtn->GetNode()->SetActive(false);
        // The time base must be set before the first GiftRainStep, which would otherwise subtract
        // all the play time since the previous rain.
        lastPlayTime = PlayTime();
        if (engine::Node* bar = giftRainProBar.Get()) bar->SetActive(true);
        if (engine::Node* bar = giftRainBar.Get()) bar->SetSize(kGiftRainBarSize);
        giftRainRunning_ = true;
        // Started before the direct call below: if that step already finds no time left,
        // StopGiftRain clears this interval. The direct call fills in the text and may ask for a
        // box without a second's wait.
        SetInterval::Start(Callback::Bind<&MainPanel::GiftRainStep>(this), 1.0f);
        GiftRainStep();
    } else {
        PrefsManager& prefs = PrefsManager::Instance();
        prefs.SetSpecialGiftRainCount(prefs.SpecialGiftRainCount() + 1);
        // Cleared first, because StartGiftRainCountDown does nothing while a rain is under way.
        rainUnderWay_ = false;
        StartGiftRainCountDown();
    }
    if (engine::Node* mask = maskImg.Get()) mask->SetActive(false);
}

void MainPanel::GiftRainStep() {
    const double now = PlayTime();
    // Subtracts the play time that really passed, not one per call: after a gap of 2.6 seconds it
    // takes off 3. The result can fall below zero, so the text and the bar clamp it.
    giftRainDuration -= static_cast<int32_t>(std::lround(now - lastPlayTime));
    lastPlayTime = now;
    if (engine::Node* n = giftrainCDText.Get())
        if (auto* text = n->GetComponent<engine::Text>())
            text->text = fmt::format("{}", std::max(0, giftRainDuration));
    if (engine::Node* bar = giftRainBar.Get()) {
        // With 15 of 30 seconds left the part is 0.5 and the bar is 190 wide. A maximum of 0 gives
        // an empty bar instead of a division by zero.
        const float part = maxGiftRainDuration > 0
                               ? static_cast<float>(std::max(0, giftRainDuration)) /
                                     static_cast<float>(maxGiftRainDuration)
                               : 0.0f;
        bar->SetSize({kGiftRainBarSize.x * part, kGiftRainBarSize.y});
    }
    if (giftRainDuration <= 0) {
        // Stopping comes before the new countdown, since it clears rainUnderWay_, and the return
        // keeps a finished rain from asking for another box.
        StopGiftRain();
        StartGiftRainCountDown();
        return;
    }
    // A full board sends no request, but the time keeps running; asking resumes on the first step
    // that finds a free cell.
    if (CheckEmptyByMap()) GameController::Instance().ReqContinueBuildBox();
}

void MainPanel::StopGiftRain() {
    giftRainRunning_ = false;
    rainUnderWay_ = false;
    SetInterval::Clear(Callback::Bind<&MainPanel::GiftRainStep>(this));
    // Brings back the build button that FinishGiftRainDrop hid for the length of the timed rain.
    if (buildBtn != nullptr) buildBtn->GetNode()->SetActive(true);
    if (engine::Node* bar = giftRainProBar.Get()) bar->SetActive(false);
}

}  // namespace client
