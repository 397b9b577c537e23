/*
 * Merges the enabled flag and node activity into one notification, which scripts receive as Awake,
 * OnEnable and OnDisable.
 */
#include "engine/core/Component.h"

#include "engine/core/Node.h"

namespace engine {

void Component::SetEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    const bool now = IsActiveAndEnabled();
    if (node_ != nullptr && now != lastActive_) {
        // Stored before the call, so a callback that toggles the component again compares against
        // the state being announced.
        lastActive_ = now;
        OnActiveChanged(now);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && node_ != nullptr && node_->ActiveInHierarchy() && !node_->IsDestroyed();
}

void Behaviour::OnActiveChanged(bool active) {
    if (active) {
        if (!awoken_) {
            awoken_ = true;
            Awake();
        }
        OnEnable();
    } else {
        OnDisable();
    }
}

void Behaviour::OnDetach() {
    if (awoken_) OnDestroy();
}

}  // namespace engine
