#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/tween/Tween.h"

namespace engine {
class Image;
}

namespace client {

// The merge effect of a building rising a level: two copies of the old building fly apart and
// back together, then the effect removes itself and announces COMPOSE_BUILD_OVER with the
// building it belongs to. Starting it again while it runs restarts it from the middle.
class BuildCompose : public engine::Behaviour {
  public:
    static constexpr float kSpread = 150;
    static constexpr float kMoveSeconds = 0.2f;
    static constexpr float kWaitSeconds = 0.2f;

    std::string_view TypeName() const override { return "BuildCompose"; }

    // Runs the effect with the picture of `buildID`, at `localPos` in its parent, for `parent`.
    void Play(int32_t buildID, engine::Vec2 localPos, engine::Node& parent);
    bool IsRunning() const { return running_.IsActive(); }
    engine::Node* LeftBuild() const { return leftBuildRT.Get(); }
    engine::Node* RightBuild() const { return rightBuildRT.Get(); }

  protected:
    void OnDestroy() override;

  private:
    void FindWidgets();
    void Stop();
    void Finish();

    engine::NodeRef leftBuildRT;
    engine::NodeRef rightBuildRT;
    engine::Image* leftBuildImg = nullptr;
    engine::Image* rightBuildImg = nullptr;
    engine::NodeRef parent;
    engine::Tween running_;
};

}  // namespace client
