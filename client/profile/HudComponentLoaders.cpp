/*
 * Registers a loader for each of four widget names; a loader adds its component to the template's
 * node and then reads that widget's single setting from the template's fields into the component's
 * public member.
 */
#include "client/profile/HudComponentLoaders.h"

#include "client/profile/CoinComponent.h"
#include "client/profile/EnergyComponent.h"
#include "client/profile/HeadComponent.h"
#include "client/profile/ShieldComponent.h"
#include "engine/core/Node.h"
#include "engine/resources/ComponentFactory.h"

namespace client {

void RegisterHudComponentLoaders(engine::ComponentFactory& factory) {
    // The loaders capture nothing and work only on their arguments, so they stay valid after this
    // function has returned. The quoted names are the keys templates must use, so a renamed class
    // does not change them by itself.
    factory.Register("CoinComponent", [](engine::Node& node, engine::ComponentFields& fields) {
        fields.Get("needAddlistener", node.AddComponent<CoinComponent>()->needAddlistener);
    });
    factory.Register("EnergyComponent", [](engine::Node& node, engine::ComponentFields& fields) {
        fields.Get("needAddlistener", node.AddComponent<EnergyComponent>()->needAddlistener);
    });
    factory.Register("ShieldComponent", [](engine::Node& node, engine::ComponentFields& fields) {
        fields.Get("isSelf", node.AddComponent<ShieldComponent>()->isSelf);
    });
    factory.Register("HeadComponent", [](engine::Node& node, engine::ComponentFields& fields) {
        fields.Get("isEnabledClick", node.AddComponent<HeadComponent>()->isEnabledClick);
    });
}

}  // namespace client
