/*
 * Flies the plane on a clock of its own and offers a rain while it is on screen. Init takes the
 * offer and the crossing time, and Update turns the elapsed time into a position, first leftwards
 * and then back. A tap hands the offer to the gift-rain panel, which answers with
 * CHANGE_GIFT_RAIN_STATUS to stop and restart the clock. The flight ends in one of two ways:
 * Update runs out of time and starts the next countdown, or a rain starts and the plane goes
 * without one.
 */
#include "client/events/RandomEvent1.h"

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/app/sound/SoundName.h"
#include "client/app/util/NodeUtil.h"
#include "client/platform/HostCallUtil.h"
#include "client/town/GameController.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"

namespace client {

void RandomEvent1::Init() {
    engine::Node* node = GetNode();
    engine::Node* picture = node->Find("plane");
    plane = picture != nullptr ? picture->Ref() : engine::NodeRef{};
    if (const config::GiftRainConfig* offered = GameController::Instance().GetGiftRainConfig()) {
        // The offer is copied, so the panel gets the rain this plane set out with even if the
        // controller's offer changes during the flight.
        config = *offered;
    } else {
        engine::Log::Warn("RandomEvent1: the tables offer no gift rain; the plane only flies");
        config = {};
    }
    deltaTime = 0;
    duration = static_cast<float>(config.show_cd) / 1000.0f;
    if (duration <= 0) {
        // A plane without a crossing time would never move; it goes at once instead.
        engine::Log::Warn("RandomEvent1: gift rain {} has show_cd {}", config.gift_rain_id,
                          config.show_cd);
    }
    isLeft = true;
    startMove = true;
    // Positions count from the middle of the screen. With a screen 750 wide and a plane 150 wide,
    // x starts at 375 + 75 = 450, which is also where Update's formula begins.
    const float width = node->Size().x;
    node->SetPosition(
        {NodeUtil::ScreenWidth() / 2 + width / 2, NodeUtil::ScreenHeight() / 2 - kAboveCentre});
    // OnDestroy removes the handler by this same key.
    if (auto* button = node->GetComponent<engine::Button>())
        button->onClick.AddUnique({this, 0}, [this] { OnClick(); });
    AddListeners();
    if (!ModuleManager::Instance().isShowAllScenePanel())
        SoundManager::Instance().PlaySound(SoundName::PLANE);
}

void RandomEvent1::AddListeners() {
    if (listening_) return;
    listening_ = true;
    GamesManager& global = GlobalDispatcher::Instance();
    global.AddEventListener(EventType::CHANGE_GIFT_RAIN_STATUS,
                            EventListener::Bind<&RandomEvent1::OnChangeGiftRainStatus>(this));
    global.AddEventListener(EventType::START_GIFT_RAIN,
                            EventListener::Bind<&RandomEvent1::OnRainStarted>(this));
    global.AddEventListener(EventType::START_COIN_RAIN,
                            EventListener::Bind<&RandomEvent1::OnRainStarted>(this));
}

void RandomEvent1::RemoveListeners() {
    if (!listening_) return;
    listening_ = false;
    GamesManager& global = GlobalDispatcher::Instance();
    global.RemoveEventListener(EventType::CHANGE_GIFT_RAIN_STATUS,
                               EventListener::Bind<&RandomEvent1::OnChangeGiftRainStatus>(this));
    global.RemoveEventListener(EventType::START_GIFT_RAIN,
                               EventListener::Bind<&RandomEvent1::OnRainStarted>(this));
    global.RemoveEventListener(EventType::START_COIN_RAIN,
                               EventListener::Bind<&RandomEvent1::OnRainStarted>(this));
}

void RandomEvent1::OnDestroy() {
    RemoveListeners();
    if (auto* button = GetNode()->GetComponent<engine::Button>()) button->onClick.Remove({this, 0});
    if (engine::Node* p = plane.Get())
        if (auto* anim = p->GetComponent<engine::Animator>()) anim->ClearTracks();
}

// The way from fully beyond one edge to fully beyond the other: 750 + 150 = 900 in the example of
// Init.
float RandomEvent1::LegWidth() const {
    return NodeUtil::ScreenWidth() + GetNode()->Size().x;
}

void RandomEvent1::Update(float dt) {
    if (!startMove) return;
    engine::Node* node = GetNode();
    // This must come before the position is worked out, which divides by `duration`.
    if (duration <= 0) {
        // Cleared before the node goes, so a further Update returns at once and the countdown is
        // not started twice.
        startMove = false;
        node->Destroy();
        GlobalDispatcher::Instance().DispatchEvent(EventType::START_GIFT_RAIN_COUNT_DOWN);
        return;
    }
    deltaTime += dt;
    const float s = LegWidth();
    const float half = duration / 2;
    if (deltaTime >= half) {
        if (isLeft) {
            // Taking off half, not setting zero, keeps the overshoot: with a duration of 10 s, a
            // clock at 5.02 s starts the return leg at 0.02 s.
            deltaTime -= half;
            isLeft = false;
            if (engine::Node* p = plane.Get()) {
                if (auto* anim = p->GetComponent<engine::Animator>())
                    (void)anim->Play("animation2", true, 0);
                p->SetPosition(kReturnAnimationPos);
            }
        } else {
            startMove = false;
            node->Destroy();
            GlobalDispatcher::Instance().DispatchEvent(EventType::START_GIFT_RAIN_COUNT_DOWN);
            return;
        }
    }
    // Each leg covers `s` in half the duration, hence the factor 2. With s = 900 and 10 s, the
    // first leg goes from 450 through 0 at 2.5 s to -450 at 5 s; the second runs the same values
    // backwards.
    const float x =
        isLeft ? s / 2 - 2 * s * deltaTime / duration : 2 * s * deltaTime / duration - s / 2;
    node->SetPosition({x, node->Position().y});
}

// The plane is not halted here; the panel does that when it shows.
void RandomEvent1::OnClick() {
    HostCallUtil::Instance().ReportEvent(Category::Homepage, EventName::tm_buildrain_click,
                                         ReportEventType::tab, WayType::None);
    ModuleManager::Instance().Show(ModuleType::GiftRainPanel, config);
}

// While `startMove` is false the clock stands still too, so the plane resumes from where it was
// held. A payload that is not a bool is ignored.
void RandomEvent1::OnChangeGiftRainStatus(const BaseEvent& e) {
    if (const bool* move = e.EventObj().As<bool>()) startMove = *move;
}

void RandomEvent1::OnRainStarted(const BaseEvent&) {
    startMove = false;
    // The panel hides on the same event and sends a status of true; without its listeners the
    // plane cannot be set moving again by it.
    RemoveListeners();
    GetNode()->Destroy();
}

}  // namespace client
