#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// One live particle, in the burst node's local space.
struct Particle {
    Vec2 position{};
    Vec2 velocity{};
    float age = 0;
    float lifetime = 1;
    float scale = 1;
    float alpha = 1;
    float rotation = 0;  // degrees
};

// A burst of small pictures thrown from the node: `count` particles leave at `speed` units per
// second in directions spread `spread` degrees around `direction`, fall with `gravity` (units per
// second², downwards), grow or shrink from `startScale` to `endScale` and fade out over their
// `lifetime`. The particles are plain data kept in a pool owned by the burst; the renderer draws
// Particles() with `picture` at `particleSize` × scale.
class ParticleBurst : public Component {
  public:
    ParticleBurst() : Component(ComponentKind::ParticleBurst) {}
    std::string_view TypeName() const override { return "ParticleBurst"; }
    std::unique_ptr<Component> Clone() const override;

    std::string picture;
    int count = 12;
    float lifetime = 1.0f;  // seconds; each particle lives 0.75..1 of it
    float speed = 300;      // units per second; each particle gets 0.5..1 of it
    float spread = 360;     // degrees
    float direction = 90;   // degrees, 90 = up
    float gravity = 600;    // units per second²
    float startScale = 1;
    float endScale = 0.5f;
    Vec2 particleSize{32, 32};  // UI units at scale 1
    bool fadeOut = true;
    bool ignoreTimeScale = false;

    // Throws a new burst (particles of an earlier one that are still alive stay).
    void Play();
    void Stop();  // removes every particle
    bool IsPlaying() const { return !particles_.empty(); }
    std::span<const Particle> Particles() const { return particles_; }
    // Makes the burst's directions and speeds repeatable (tests).
    void Seed(uint32_t seed) { rng_ = seed != 0 ? seed : 1; }

    void OnActiveChanged(bool active) override;
    void Step(float dt);
    static void StepAll(float scaledDt, float unscaledDt);

  private:
    float Random01();
    std::vector<Particle> particles_;
    uint32_t rng_ = 0x9e3779b9u;
};

template <>
struct ComponentKindOf<ParticleBurst> {
    static constexpr ComponentKind value = ComponentKind::ParticleBurst;
};

}  // namespace engine
