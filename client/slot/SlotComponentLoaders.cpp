/*
 * Registers a loader that adds a SlotRotateComponent to a template's node and fills its timing
 * fields from the template.
 */
#include "client/slot/SlotComponentLoaders.h"

#include "client/slot/SlotRotateComponent.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"

namespace client {

void RegisterSlotComponentLoaders(engine::ComponentFactory& factory) {
    factory.Register("SlotRotateComponent", [](engine::Node& node, engine::ComponentFields& f) {
        auto* reel = node.AddComponent<SlotRotateComponent>();
        // The values are written straight into the component, so it has to be added first.
        f.Get("rotateTime", reel->rotateTime);
        f.Get("settleTime", reel->settleTime);
        f.Get("A_SPEED", reel->A_SPEED);
        f.Get("maxSpeed", reel->maxSpeed);
        f.Get("IMAGE_SPACE", reel->IMAGE_SPACE);
    });
}

}  // namespace client
