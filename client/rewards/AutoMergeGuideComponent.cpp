/*
 * Adds up frame time into fixed steps that swap the finger's picture, and dispatches one event
 * when the last step has run its time. Enabling starts the count over.
 */
#include "client/rewards/AutoMergeGuideComponent.h"

#include "client/app/events/GamesManager.h"
#include "engine/core/Node.h"

namespace client {

engine::Node* AutoMergeGuideComponent::Finger() const {
    return finger_.Get();
}

void AutoMergeGuideComponent::Awake() {
    if (engine::Node* finger = GetNode()->Find("finger")) {
        finger_ = finger->Ref();
        fingerSprites = FingerSprites::Of(*finger);
    }
}

void AutoMergeGuideComponent::OnEnable() {
    time_ = 0;
    step_ = 0;
    running_ = true;
    if (engine::Node* finger = Finger()) fingerSprites.Show(*finger, 0);
}

void AutoMergeGuideComponent::OnDisable() {
    running_ = false;
}

void AutoMergeGuideComponent::Update(float dt) {
    if (!running_) return;
    time_ += dt;
    // A long frame catches up: 1.2 seconds from zero runs two steps and carries 0.2 over.
    while (running_ && time_ >= kStepSeconds) {
        time_ -= kStepSeconds;
        ++step_;
        if (step_ >= kSteps) {
            // Cleared before the dispatch, so a listener that enables the finger again keeps its
            // fresh start.
            running_ = false;
            GlobalDispatcher::Instance().DispatchEvent(EventType::AUTO_MERGE_FINGER_TAP_OVER);
            return;
        }
        // Steps 0 and 2 raised, 1 and 3 pressed.
        if (engine::Node* finger = Finger()) fingerSprites.Show(*finger, step_ % 2);
    }
}

}  // namespace client
