#pragma once

#include <cstddef>
#include <cstdint>

#include "client/app/core/SingletonInstance.h"
#include "client/app/resources/ObjectPool.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace client {

// A coin thrown out of a producing building: it flies up and to one side along a parabola,
// fades after `kFadeAfter` seconds and goes back to its pool `kFadeSeconds` later. Consecutive
// coins fly left, straight up and right.
class BuildProductCoinComponent : public engine::Behaviour {
  public:
    static constexpr float kSpeedY = 50.0f;
    static constexpr float kASpeedY = 500.0f;
    static constexpr float kStartY = 70.0f;
    static constexpr float kFadeAfter = 0.5f;
    static constexpr float kFadeSeconds = 0.2f;

    std::string_view TypeName() const override { return "BuildProductCoinComponent"; }

    // Coins thrown so far in this run; picks the side of the next one.
    static int32_t COUNT;

    // Starts a throw from `parent` (the building), made its child if it is not one yet.
    void Activate(engine::Node& parent);
    // The local position on the path `t` seconds after the throw.
    engine::Vec2 PathAt(float t) const;

    float SpeedX() const { return speedX; }
    bool IsMoving() const { return needMove; }
    float Time() const { return time; }

  protected:
    void Awake() override;
    void Update(float dt) override;
    void OnDestroy() override;

  private:
    // Ends the throw and gives the coin back to its pool (destroyed when the pool is full).
    void Deactivate();

    engine::CanvasGroup* canvasGroup = nullptr;
    float speedX = 0;
    float speedY = kSpeedY;
    float aspeedY = kASpeedY;
    bool needMove = false;
    float time = 0;
};

// The pool of thrown coins: at most `kMaxFree` spare coins wait, inactive, under the building that
// threw them last. A coin destroyed with its building leaves the pool.
class BuildProductCoinComponentFactory
    : public SingletonInstance<BuildProductCoinComponentFactory> {
  public:
    static constexpr int32_t kMaxFree = 60;

    // A coin thrown from `parent`: a spare one, or a new one from the template; nullptr (logged)
    // when the template cannot be made.
    BuildProductCoinComponent* GetObject(engine::Node& parent);
    // Takes a coin back; false when the pool is full (the caller destroys it).
    [[nodiscard]] bool FreeObject(BuildProductCoinComponent* obj);
    void Forget(BuildProductCoinComponent* obj) { pool_.Forget(obj); }
    size_t FreeCount() const { return pool_.Count(); }

  private:
    friend class SingletonInstance<BuildProductCoinComponentFactory>;
    BuildProductCoinComponentFactory() = default;

    ObjectPool<BuildProductCoinComponent> pool_{kMaxFree};
};

}  // namespace client
