#pragma once

#include <cstdint>

#include "client/town/BuildBezierType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace client {

// The picture of a bought building flying from the build button to its cell along a quadratic
// curve in `MOVE_TIME`. On arrival it announces the landing (BEZIER_BUILD_OVER_BUILD for an
// ordinary or advert purchase, BEZIER_BUILD_OVER_COMPOSE when the server merged it at once) and
// destroys itself. Positions are local to its parent, the board (`buildGroup`).
class BuildBezierGO : public engine::Behaviour {
  public:
    static constexpr float MOVE_TIME = 0.5f;
    // The start lies this far above the bottom of the screen, in the board's space.
    static constexpr float kStartAboveBottom = 840.0f;
    static constexpr float kArcHeight = 500.0f;

    std::string_view TypeName() const override { return "BuildBezierGO"; }

    // Flies `buildID` to `endPos` (the cell of `landID`) for an offer of `type`; `screenHeight`
    // is the logical screen height that places the start at the build button.
    void Init(int32_t landID, int32_t buildID, engine::Vec2 endPos, BuildBezierType type,
              float screenHeight);

    // The point of the curve at progress t in [0, 1].
    engine::Vec2 PointAt(float t) const;

    engine::Vec2 StartPos() const { return startPos; }
    engine::Vec2 MiddlePos() const { return middlePos; }
    engine::Vec2 EndPos() const { return endPos; }
    int32_t LandID() const { return landID; }
    int32_t BuildID() const { return buildID; }
    BuildBezierType Type() const { return type; }

  protected:
    void Update(float dt) override;

  private:
    void Land();

    engine::Image* image = nullptr;
    BuildBezierType type = BuildBezierType::BUILD;
    int32_t landID = 0;
    int32_t buildID = 0;
    engine::Vec2 startPos{};
    engine::Vec2 middlePos{};
    engine::Vec2 endPos{};
    float elapsed = 0;
    bool flying = false;
};

}  // namespace client
