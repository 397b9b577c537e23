#pragma once

#include "client/rewards/FingerSprites.h"
#include "engine/core/Component.h"
#include "engine/core/Node.h"

namespace client {

// The finger that taps the automatic-merge button, on the main screen's hint: each time it is
// shown it taps twice (raised, pressed, raised, pressed, half a second each), then announces
// AUTO_MERGE_FINGER_TAP_OVER; hidden, it stops.
class AutoMergeGuideComponent : public engine::Behaviour {
  public:
    static constexpr float kStepSeconds = 0.5f;
    static constexpr int kSteps = 4;

    std::string_view TypeName() const override { return "AutoMergeGuideComponent"; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update(float dt) override;

  private:
    engine::Node* Finger() const;

    engine::NodeRef finger_;
    FingerSprites fingerSprites;
    float time_ = 0;
    int step_ = 0;
    bool running_ = false;
};

}  // namespace client
