#pragma once

#include <cstdint>
#include <string_view>

#include "client/app/core/Delegate.h"
#include "client/social/VisitType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// A building of a visited town. In a steal or rob visit the raid's target carries a marker and
// waits for a tap (taken by itself after five seconds); the tap ends the raid (SOCIAL_EVENT_OVER).
// In a normal visit a building still recovering from a raid counts its recovery down and may be
// tapped once to heal it (SOCIAL_INTERACT, heal), until the answer or a failure frees it again.
class VisitBuildComponent : public engine::Behaviour {
  public:
    static constexpr int32_t kTapSeconds = 5;
    static constexpr float kTargetRestY = 70;

    std::string_view TypeName() const override { return "VisitBuildComponent"; }

    // Shows the building at `worldPosition`; `isTarget` marks the raid's target in a raid.
    void Init(int32_t landID, int32_t buildID, engine::Vec2 worldPosition, int32_t status,
              int32_t eventDuration, VisitType visitType, bool isTarget);
    // A tap on the building (also the tap timer's end in a raid).
    void OnClickBuild();

    int32_t LandID() const { return landID; }
    int32_t BuildID() const { return buildID; }
    int32_t Status() const { return status; }
    int32_t EventDuration() const { return eventDuration; }
    bool IsTargetBuild() const { return isTargetBuild; }
    bool ClickSelf() const { return clickSelf; }
    int32_t ClickCD() const { return clickCD; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    void RenderStatus();
    void StartCountdown();
    void CountdownTick();
    void TapTick();
    void StopTimers();
    void Listen(bool on);
    void OnHealBuildOver(const BaseEvent& e);
    void OnSocialAnimationOver(const BaseEvent& e);
    void OnServerReturn(const BaseEvent& e);

    engine::NodeRef buildImage;
    engine::NodeRef buildLevelGroup;
    engine::NodeRef levelText;
    engine::NodeRef socialEventGroup;
    engine::NodeRef stealGroup;
    engine::NodeRef robGroup;
    engine::NodeRef socialCDText;
    engine::NodeRef targetIcon;

    int32_t landID = 0;
    int32_t buildID = 0;
    int32_t status = 0;
    int32_t eventDuration = 0;
    VisitType visitType = VisitType::NORMAL;
    bool isTargetBuild = false;
    bool clickSelf = false;
    int32_t clickCD = 0;
    double lastPlayTime = 0;
    bool listening_ = false;

    const Callback countdown_ = Callback::Bind<&VisitBuildComponent::CountdownTick>(this);
    const Callback tap_ = Callback::Bind<&VisitBuildComponent::TapTick>(this);
};

}  // namespace client
