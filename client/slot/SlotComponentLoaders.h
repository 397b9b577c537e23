#pragma once

namespace engine {
class ComponentFactory;
}

namespace client {

// Lets templates name the slot machine's reel as a component: "SlotRotateComponent" with its
// timing keys `rotateTime`, `settleTime`, `A_SPEED`, `maxSpeed` and `IMAGE_SPACE`. Registering
// again replaces the loader with an equal one.
void RegisterSlotComponentLoaders(engine::ComponentFactory& factory);

}  // namespace client
