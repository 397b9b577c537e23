/*
 * Wraps elapsed time into a cycle and picks the finger's picture from the half it falls in.
 */
#include "client/rewards/FingerClickAnimation.h"

#include <cmath>

#include "engine/core/Node.h"

namespace client {

void FingerClickAnimation::Awake() {
    fingerSprites = FingerSprites::Of(*GetNode());
}

void FingerClickAnimation::OnEnable() {
    time_ = 0;
    fingerSprites.Show(*GetNode(), 1);
}

void FingerClickAnimation::Update(float dt) {
    // The remainder carries over: 0.9 plus 0.3 gives 0.2, pressed again.
    time_ = std::fmod(time_ + dt, kCycleSeconds);
    fingerSprites.Show(*GetNode(), time_ < kCycleSeconds / 2 ? 1 : 0);
}

}  // namespace client
