/*
 * Registers a loader for each landmark component; a loader adds its component to the given node
 * and ignores the fields, since each component's constructor already sets its landmark type.
 */
#include "client/landmark/LandmarkComponentLoaders.h"

#include "client/landmark/DoubleIncomeComponent.h"
#include "client/landmark/UpgradeGoldLandComponent.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"

namespace client {

void RegisterLandmarkComponentLoaders(engine::ComponentFactory& factory) {
    factory.Register("DoubleIncomeComponent", [](engine::Node& node, engine::ComponentFields&) {
        node.AddComponent<DoubleIncomeComponent>();
    });
    factory.Register("UpgradeGoldLandComponent", [](engine::Node& node, engine::ComponentFields&) {
        node.AddComponent<UpgradeGoldLandComponent>();
    });
}

}  // namespace client
