#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace client {

// The picture of an arriving build box falling onto its cell. It starts just above the top edge
// of the screen straight over the cell, falls to the cell in `FALL_TIME` (ease-in-quad), then
// announces the landing (BOX_MOVE_OVER with the box id and land, a `BuildBezierData`) and destroys
// itself. Positions are local to its parent, the board (`buildGroup`).
class BoxComponent : public engine::Behaviour {
  public:
    static constexpr float FALL_TIME = 0.2f;

    std::string_view TypeName() const override { return "BoxComponent"; }

    // Starts the fall of box `buildID` onto the cell of `landID` at `pos` (board space);
    // `screenHeight` is the logical screen height, which places the start above the top edge.
    void Init(int32_t landID, int32_t buildID, engine::Vec2 pos, float screenHeight);

    int32_t LandID() const { return landID; }
    int32_t BuildID() const { return buildID; }
    engine::Vec2 StartPos() const { return startPos; }
    engine::Vec2 TargetPos() const { return targetPos; }
    bool Falling() const { return falling; }

  protected:
    void Update(float dt) override;

  private:
    void Land();

    int32_t landID = 0;
    int32_t buildID = 0;
    engine::Vec2 startPos{};
    engine::Vec2 targetPos{};
    float elapsed = 0;
    bool falling = false;
};

}  // namespace client
