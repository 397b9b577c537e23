/*
 * Play appends particles with random angle, speed and life, and Step ages, moves and removes them.
 * OnActiveChanged enters the burst in the list that StepAll walks, so an inactive burst neither
 * moves nor keeps its particles.
 */
#include "engine/anim/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActiveList.h"

namespace engine {

// Copies the settings only: a clone starts without particles and with the default random state.
std::unique_ptr<Component> ParticleBurst::Clone() const {
    auto p = std::make_unique<ParticleBurst>();
    p->picture = picture;
    p->count = count;
    p->lifetime = lifetime;
    p->speed = speed;
    p->spread = spread;
    p->direction = direction;
    p->gravity = gravity;
    p->startScale = startScale;
    p->endScale = endScale;
    p->particleSize = particleSize;
    p->fadeOut = fadeOut;
    p->ignoreTimeScale = ignoreTimeScale;
    return p;
}

float ParticleBurst::Random01() {
    // xorshift32: cheap, and repeatable from a seed.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and never rounds up to
    // 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleBurst::Play() {
    const int n = std::clamp(count, 0, 10000);
    particles_.reserve(particles_.size() + static_cast<size_t>(n));
    // The floor keeps Step from dividing by a zero lifetime.
    const float life = lifetime > 0 ? lifetime : 0.01f;
    for (int i = 0; i < n; ++i) {
        // Half the spread goes to each side: direction 90 with spread 60 gives angles from 60 to
        // 120.
        const float angle = Radians(direction + (Random01() - 0.5f) * spread);
        const float v = speed * (0.5f + 0.5f * Random01());
        Particle p;
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v};
        p.lifetime = life * (0.75f + 0.25f * Random01());
        p.scale = startScale;
        p.alpha = 1;
        particles_.push_back(p);
    }
}

void ParticleBurst::Stop() {
    particles_.clear();
}

void ParticleBurst::Step(float dt) {
    if (dt <= 0) return;
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // Order does not matter for drawing small bursts; removal stays O(1).
            p = particles_.back();
            particles_.pop_back();
            // `i` stays, because this slot now holds the former last particle, which has not been
            // stepped yet.
            continue;
        }
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        // Below 1, since expired particles have left above. At 0.75, a scale going from 1 to 0.5
        // is 0.625 and a fading alpha is 0.5.
        const float u = p.age / p.lifetime;
        p.scale = startScale + (endScale - startScale) * u;
        // Fully visible for the first half of its life, then fading out.
        p.alpha = fadeOut ? std::clamp(2 * (1 - u), 0.0f, 1.0f) : 1;
        ++i;
    }
}

void ParticleBurst::StepAll(float scaledDt, float unscaledDt) {
    ActiveList<ParticleBurst>::ForEach(
        [&](ParticleBurst& b) { b.Step(b.ignoreTimeScale ? unscaledDt : scaledDt); });
}

void ParticleBurst::OnActiveChanged(bool active) {
    if (active) {
        ActiveList<ParticleBurst>::Add(this);
    } else {
        ActiveList<ParticleBurst>::Remove(this);
        particles_.clear();
    }
}

}  // namespace engine
