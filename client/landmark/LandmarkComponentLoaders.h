#pragma once

namespace engine {
class ComponentFactory;
}

namespace client {

// Lets templates name the landmarks as components: "DoubleIncomeComponent" and
// "UpgradeGoldLandComponent" (no keys). Registering again replaces the loaders with equal ones.
void RegisterLandmarkComponentLoaders(engine::ComponentFactory& factory);

}  // namespace client
