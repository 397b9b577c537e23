#pragma once

#include "client/rewards/FingerSprites.h"
#include "engine/core/Component.h"

namespace client {

// The guide's tapping finger, on its `finger` node: a one-second cycle, pressed for the first
// half second and raised for the second, for as long as the finger is shown.
class FingerClickAnimation : public engine::Behaviour {
  public:
    static constexpr float kCycleSeconds = 1.0f;

    std::string_view TypeName() const override { return "FingerClickAnimation"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void Update(float dt) override;

  private:
    FingerSprites fingerSprites;
    float time_ = 0;
};

}  // namespace client
