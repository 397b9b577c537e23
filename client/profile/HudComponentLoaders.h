#pragma once

namespace engine {
class ComponentFactory;
}

namespace client {

// Lets templates name the HUD widgets as components: "CoinComponent" and "EnergyComponent"
// (key `needAddlistener`), "ShieldComponent" (`isSelf`) and "HeadComponent" (`isEnabledClick`).
// Registering again replaces the loaders with equal ones.
void RegisterHudComponentLoaders(engine::ComponentFactory& factory);

}  // namespace client
