#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Image;
}

namespace client {

// What a flying sprite shows.
enum class BezierCurveMoveObjectType : int32_t {
    HEART = 0,  // an energy bolt, "powerImg"
    COIN = 1,   // a coin, "coinImg"
};

// One sprite flying to a resource counter: it bursts out from its start point into the next
// 18-degree sector of the half circle below it, then follows a quadratic curve to the end point
// and destroys itself. Positions are local to the sprite's parent (the UI layer).
class BezierCurveMoveObject : public engine::Behaviour {
  public:
    static constexpr float kBurstSeconds = 0.3f;
    static constexpr float kStartRadius = 200.0f;

    std::string_view TypeName() const override { return "BezierCurveMoveObject"; }

    // Shows the type's picture at its native size; the flight has not started.
    void Init(BezierCurveMoveObjectType type);
    // Puts the sprite at `start`, bursts it out and, `kBurstSeconds` later, flies it to `end` in
    // `time` seconds.
    void StartMove(engine::Vec2 start, engine::Vec2 end, float time);

    bool IsFlying() const { return isInit; }
    engine::Vec2 StartPos() const { return startPos; }
    engine::Vec2 MiddlePos() const { return middlePos; }
    engine::Vec2 EndPos() const { return endPos; }
    float Radius() const { return radius; }

    // Sprites burst so far in this run; each one takes the sector after the last one's.
    static int32_t COUNT;
    // The whole-degree sector [from, to) of the sprite number `count` (to < from for the eleventh).
    static void SectorOf(int32_t count, int32_t& from, int32_t& to);

  protected:
    void Update(float dt) override;

  private:
    void BeginFlight();

    engine::Image* image = nullptr;
    bool isInit = false;
    engine::Vec2 startPos{};
    engine::Vec2 middlePos{};
    engine::Vec2 endPos{};
    float time = 0.5f;
    float deltaTime = 0;
    float radius = kStartRadius;
};

}  // namespace client
