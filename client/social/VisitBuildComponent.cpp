/*
 * Draws one building of a visited town and runs either its part in a raid or its recovery. Init
 * sets the whole state and ends in RenderStatus, which chooses between the tap timer of a raid
 * target, the recovery countdown and the plain look. Later events change status, eventDuration or
 * clickSelf, and RenderStatus is called again where the look must follow. Timers and the marker's
 * tween run outside the object's own calls, so StopTimers has to end them on disable, on
 * destruction and before each new Init.
 */
#include "client/social/VisitBuildComponent.h"

#include <cmath>
#include <string>

#include "client/app/Main.h"
#include "client/app/core/Timers.h"
#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/CommonUtil.h"
#include "client/net/HttpManager.h"
#include "client/platform/HostCallUtil.h"
#include "client/rewards/PanelButtons.h"
#include "client/social/VisitController.h"
#include "engine/app/App.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "protocol/records/SocialRecords.h"

namespace client {

namespace {

// Values of status: the two raid kinds select which group StartCountdown shows, and kNormal means
// there is nothing to recover from.
constexpr int32_t kNormal = 0;
constexpr int32_t kStolen = 1;
constexpr int32_t kRobbed = 2;

void SetShown(const engine::NodeRef& ref, bool shown) {
    if (engine::Node* n = ref.Get()) n->SetActive(shown);
}

// If the picture cannot be loaded, the node keeps its old one. The size is reset to the new
// picture's own, since the marker switches between different icons.
void SetPicture(const engine::NodeRef& ref, std::string_view name) {
    engine::Node* n = ref.Get();
    auto* image = n != nullptr ? n->GetComponent<engine::Image>() : nullptr;
    if (image == nullptr) return;
    if (auto path = CommonUtil::LoadImage(name)) {
        image->picture = *path;
        image->SetNativeSize();
    }
}

// Without a Main the clock stands at 0, so no time passes and a countdown stays where it is.
double PlayClock() {
    const Main* main = Main::Instance();
    return main != nullptr ? main->PlayTime() : 0;
}

}  // namespace

void VisitBuildComponent::Awake() {
    engine::Node& node = *GetNode();
    auto find = [&](std::string_view path) { return engine::NodeRef(node.Find(path)); };
    buildImage = find("buildImage");
    buildLevelGroup = find("buildLevelGroup");
    levelText = find("buildLevelGroup/levelText");
    socialEventGroup = find("socialEventGroup");
    stealGroup = find("socialEventGroup/stealGroup");
    robGroup = find("socialEventGroup/robGroup");
    socialCDText = find("socialEventGroup/socialCDText");
    targetIcon = find("targetIcon");
    if (!buildImage || !buildLevelGroup || !levelText || !socialEventGroup || !socialCDText ||
        !targetIcon)
        engine::Log::Error("VisitBuildComponent: the template misses a widget");
}

void VisitBuildComponent::OnEnable() {
    PanelButtons::Bind(buildImage.Get(), this, [this] { OnClickBuild(); });
    Listen(true);
}

void VisitBuildComponent::OnDisable() {
    PanelButtons::Unbind(buildImage.Get(), this);
    Listen(false);
    StopTimers();
}

// Repeats the clean-up of OnDisable for an object destroyed without it; Listen does nothing if the
// listeners are already gone.
void VisitBuildComponent::OnDestroy() {
    Listen(false);
    StopTimers();
}

// Both branches must name the same three events and methods, or a listener would outlive the
// object. The flag makes repeated calls with the same value harmless.
void VisitBuildComponent::Listen(bool on) {
    if (on == listening_) return;
    listening_ = on;
    auto& global = GlobalDispatcher::Instance();
    HttpManager& http = HttpManager::Instance();
    const auto heal = EventListener::Bind<&VisitBuildComponent::OnHealBuildOver>(this);
    const auto over = EventListener::Bind<&VisitBuildComponent::OnSocialAnimationOver>(this);
    const auto ret = EventListener::Bind<&VisitBuildComponent::OnServerReturn>(this);
    if (on) {
        global.AddEventListener(EventType::HEAL_BUILD_OVER, heal);
        global.AddEventListener(EventType::SOCIAL_ANIMATION_OVER, over);
        http.AddEventListener(EventType::SERVER_RETURN, ret);
    } else {
        global.RemoveEventListener(EventType::HEAL_BUILD_OVER, heal);
        global.RemoveEventListener(EventType::SOCIAL_ANIMATION_OVER, over);
        http.RemoveEventListener(EventType::SERVER_RETURN, ret);
    }
}

void VisitBuildComponent::StopTimers() {
    SetInterval::Clear(countdown_);
    SetInterval::Clear(tap_);
    if (engine::App* app = engine::App::Current())
        if (engine::Node* icon = targetIcon.Get()) app->Tweens().KillTweensOf(*icon);
}

void VisitBuildComponent::Init(int32_t land, int32_t build, engine::Vec2 worldPosition,
                               int32_t buildStatus, int32_t duration, VisitType kind,
                               bool isTarget) {
    // Comes first because the component can be initialised again for another building while timers
    // and tween of the previous one still run.
    StopTimers();
    clickSelf = false;
    isTargetBuild = false;
    landID = land;
    buildID = build;
    status = buildStatus;
    eventDuration = duration;
    visitType = kind;
    if (engine::Node* n = buildImage.Get())
        if (auto* image = n->GetComponent<engine::Image>()) {
            if (auto picture = CommonUtil::LoadBuildImage(buildID)) {
                image->picture = std::move(*picture);
            } else {
                engine::Log::Warn("VisitBuildComponent: no picture for building id {}", buildID);
            }
        }
    const int32_t level = VisitController::LevelOfBuild(buildID);
    // A land with buildID 0 shows no level badge.
    SetShown(buildLevelGroup, buildID > 0);
    if (engine::Node* n = levelText.Get())
        if (auto* text = n->GetComponent<engine::Text>()) text->text = std::to_string(level);
    GetNode()->SetWorldPosition(worldPosition);
    // A tween killed halfway leaves the marker somewhere between 70 and 100, so it is put back
    // before a new one may start.
    if (engine::Node* icon = targetIcon.Get()) icon->SetPosition({0, kTargetRestY});
    if (kind != VisitType::NORMAL && isTarget) {
        isTargetBuild = true;
        SetShown(targetIcon, true);
        if (engine::App* app = engine::App::Current())
            if (engine::Node* icon = targetIcon.Get())
                app->Tweens()
                    .MoveY(*icon, 100, 0.5f)
                    .SetEase(engine::Ease::OutQuad)
                    .SetLoops(-1, engine::LoopType::Yoyo);
    } else {
        SetShown(targetIcon, false);
    }
    // Must come last: it reads isTargetBuild, and in a normal visit it may show again the marker
    // that was just hidden.
    RenderStatus();
}

// Clears the countdown up front, so any path through here leaves at most one running. In a raid,
// buildings other than the target can still show their recovery time, but get no marker.
void VisitBuildComponent::RenderStatus() {
    SetInterval::Clear(countdown_);
    if (visitType == VisitType::NORMAL) {
        if (status != kNormal) {
            SetPicture(targetIcon, "visitPanelHealIcon");
            SetShown(targetIcon, true);
            StartCountdown();
        } else {
            SetShown(targetIcon, false);
            SetShown(socialEventGroup, false);
        }
        return;
    }
    if (isTargetBuild) {
        SetShown(socialEventGroup, false);
        SetPicture(targetIcon, status == kStolen ? "stealTargetIcon" : "robTargetIcon");
        // The count goes 5, 4, 3, 2, 1, 0 at one step a second, and at 0 TapTick makes the tap
        // itself. Rendering the target again restarts the full wait.
        clickCD = kTapSeconds;
        SetInterval::Start(tap_, 1.0f, true);
    } else if (status != kNormal) {
        StartCountdown();
    } else {
        SetShown(socialEventGroup, false);
    }
}

void VisitBuildComponent::StartCountdown() {
    SetShown(socialEventGroup, true);
    SetShown(stealGroup, status == kStolen);
    SetShown(robGroup, status == kRobbed);
    // Taking the clock here makes the tick below subtract 0, so the time appears at once instead
    // of a second later.
    lastPlayTime = PlayClock();
    CountdownTick();
    // That first tick may already have found the duration used up and set kNormal; the timer must
    // not start then.
    if (status != kNormal) SetInterval::Start(countdown_, 1.0f, true);
}

void VisitBuildComponent::CountdownTick() {
    const double now = PlayClock();
    // Subtracts the play time that really passed, not one per tick. From 90, a tick after 1.02
    // seconds gives 89, and a late one after 4.6 seconds gives 85.
    eventDuration -= static_cast<int32_t>(std::lround(now - lastPlayTime));
    lastPlayTime = now;
    if (engine::Node* n = socialCDText.Get())
        if (auto* text = n->GetComponent<engine::Text>())
            text->text = CommonUtil::GetMSTime(std::max<int32_t>(0, eventDuration));
    if (eventDuration <= 0) {
        // Status has to be kNormal before RenderStatus runs, since any other value would lead back
        // through StartCountdown into this method again.
        status = kNormal;
        SetInterval::Clear(countdown_);
        RenderStatus();
    }
}

void VisitBuildComponent::TapTick() {
    clickCD -= 1;
    if (clickCD <= 0) OnClickBuild();
}

void VisitBuildComponent::OnClickBuild() {
    if (visitType != VisitType::NORMAL) {
        // Other buildings ignore taps in a raid, and so does the target once its tap was taken.
        if (!isTargetBuild) return;
        SetInterval::Clear(tap_);
        if (engine::App* app = engine::App::Current())
            if (engine::Node* icon = targetIcon.Get()) app->Tweens().KillTweensOf(*icon);
        // Cleared before the event goes out, so a further tap or a redraw caused by a listener no
        // longer treats this building as the target.
        isTargetBuild = false;
        SetShown(targetIcon, false);
        GlobalDispatcher::Instance().DispatchEvent(EventType::SOCIAL_EVENT_OVER);
        return;
    }
    // One heal request at a time: clickSelf stays set until an answer or a failure clears it, and
    // a recovered building sends none.
    if (clickSelf || status == kNormal) return;
    clickSelf = true;
    HostCallUtil::Instance().ReportEvent(Category::vist_page, EventName::tm_visit_recover,
                                         ReportEventType::tab, WayType::None);
    HttpManager::Instance().ReqHealBuild(
        VisitController::Instance().GetPlayerInfo().user_info.other_id, landID);
}

void VisitBuildComponent::OnHealBuildOver(const BaseEvent& e) {
    // The event comes through the global dispatcher and reaches every listening building; those
    // without a heal of their own pending leave it alone.
    if (!clickSelf) return;
    clickSelf = false;
    const auto* const* answer = e.EventObj().As<const net::TroubleData*>();
    if (answer == nullptr || *answer == nullptr) return;
    // A non-zero answer changes nothing on screen, but the building can be tapped again because
    // clickSelf is already cleared.
    if ((*answer)->status != 0) return;
    eventDuration = (*answer)->event_duration;
    // An answer of 0 seconds ends the recovery and hides its display; with 30 the status stays and
    // the countdown goes on from 30.
    if (eventDuration <= 0) status = kNormal;
    RenderStatus();
}

void VisitBuildComponent::OnSocialAnimationOver(const BaseEvent&) {
    RenderStatus();
}

void VisitBuildComponent::OnServerReturn(const BaseEvent& e) {
    const auto* ret = e.EventObj().As<net::ServerReturn>();
    // A failed request brings no heal answer to wait for, so the tap is freed here. Failures of
    // other commands are ignored.
    if (ret != nullptr && ret->cmdEnum == net::CmdEnum::SOCIAL_INTERACT && !ret->isSuccess)
        clickSelf = false;
}

}  // namespace client
