#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Hooks.h"
#include "engine/core/Node.h"

namespace client {

class BaseEvent;

// One flying pig of a coin rain. It enters above the top edge, on the left or the right of the
// middle by turns (across all pigs), and falls to below the bottom edge in `FALL_TIME` at an even
// speed, its ring turning 3 degrees a frame; then it is gone. A tap stops it where it is and asks
// the server for its coins (RECEIVE_COIN_RAIN_PIG); every tapped pig goes when an answer comes.
// Init may be called again on a pig that has gone: it starts a new fall.
// A pig whose request failed stays where it was tapped until a later answer removes it.
//
// The template: a root with a Button (`selfBtn`) and a child "circleRT", the ring.
class CoinRainPigComponent : public engine::Behaviour {
  public:
    static constexpr float FALL_TIME = 3.0f;
    static constexpr float kBeyondEdge = 100.0f;
    static constexpr float kRingDegreesPerFrame = 3.0f;
    // x is drawn from [kInner, kOuter) on the right, or its mirror on the left.
    static constexpr int32_t kInner = 100;
    static constexpr int32_t kOuter = 260;

    std::string_view TypeName() const override { return "CoinRainPigComponent"; }

    // Places the pig above the top edge at a random x on the next side and starts its fall.
    void Init();
    // The tap operation.
    void OnClickSelf();

    bool IsClick() const { return isClick; }
    bool Falling() const { return falling; }
    float Rotate() const { return rotate; }

    // The side the next pig enters from (shared by all pigs; true: the left).
    static bool& NextFromLeft();

    // Heard when the pig leaves the screen (fallen through, or paid); without a listener the pig
    // destroys itself. A pool of pigs takes it back here.
    engine::HookList<CoinRainPigComponent&> gone;

  protected:
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void OnReceiveCoinRainPig(const BaseEvent& e);
    void RemoveListeners();
    void Leave();

    engine::NodeRef circleRT;
    float rotate = 0;
    float startY = 0;
    float endY = 0;
    float elapsed = 0;
    bool falling = false;
    bool isClick = false;
    bool listening_ = false;
};

}  // namespace client
