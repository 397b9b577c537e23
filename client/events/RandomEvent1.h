#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "protocol/tables/GiftRainConfig.h"

namespace client {

class BaseEvent;

// The gift-rain plane: it crosses the top of the town from right to left, turns and flies back,
// the whole trip taking the rain's `show_cd`. A tap on it opens the gift-rain panel with the rain
// it offers. The gift-rain panel halts it while open (CHANGE_GIFT_RAIN_STATUS); a rain that
// starts removes it; a plane nobody tapped removes itself when back past the right edge and
// starts the next countdown (START_GIFT_RAIN_COUNT_DOWN).
//
// The template: a tappable root (a Button) whose width is the plane's, and a child "plane"
// holding an Animator with the looping clip "animation2" of the return leg.
class RandomEvent1 : public engine::Behaviour {
  public:
    static constexpr float kAboveCentre = 150.0f;  // below the top edge, in UI units
    static constexpr engine::Vec2 kReturnAnimationPos{90, 0};

    std::string_view TypeName() const override { return "RandomEvent1"; }

    // Takes the rain the town controller offers now and starts the first leg just beyond the
    // right edge of the screen; plays the plane's sound unless a full screen covers the town.
    void Init();
    // The tap: reported, and the gift-rain panel opened with the offered rain.
    void OnClick();

    const config::GiftRainConfig& Config() const { return config; }
    bool IsLeft() const { return isLeft; }
    bool StartMove() const { return startMove; }
    float Duration() const { return duration; }
    float DeltaTime() const { return deltaTime; }

  protected:
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    void OnChangeGiftRainStatus(const BaseEvent& e);
    void OnRainStarted(const BaseEvent& e);
    void AddListeners();
    void RemoveListeners();
    float LegWidth() const;

    engine::NodeRef plane;
    config::GiftRainConfig config;
    bool isLeft = true;
    float duration = 0;
    float deltaTime = 0;
    bool startMove = false;
    bool listening_ = false;
};

}  // namespace client
