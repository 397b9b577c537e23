/*
 * Carries the listening shared by the HUD counters, while derived classes supply the drawing.
 * OnEnable draws from the stored records and subscribes; after that a resource notice goes to
 * OnResChange, which decides what to redraw.
 */
#include "client/profile/ResComponent.h"

#include "client/app/events/BaseEvent.h"
#include "client/net/HttpManager.h"
#include "engine/core/Node.h"
#include "engine/ui/Text.h"
#include "protocol/records/PlayerRecords.h"

namespace client {

void ResComponent::Awake() {
    // numText stays null when the child or its Text is missing, so derived classes must expect
    // that.
    if (engine::Node* node = GetNode()->Find("numText"))
        numText = node->GetComponent<engine::Text>();
}

void ResComponent::OnEnable() {
    // Changes made while the widget was inactive were not heard, so the number is refreshed before
    // listening starts.
    Redraw();
    HttpManager::Instance().AddEventListener(
        EventType::USER_PROFILE, EventListener::Bind<&ResComponent::OnUserProfile>(this));
}

void ResComponent::OnDisable() {
    StopListening();
}

void ResComponent::OnDestroy() {
    StopListening();
}

void ResComponent::StopListening() {
    HttpManager::Instance().RemoveEventListener(
        EventType::USER_PROFILE, EventListener::Bind<&ResComponent::OnUserProfile>(this));
}

void ResComponent::Redraw() {
    Render(HttpManager::Instance().UserData());
}

void ResComponent::OnUserProfile(const BaseEvent& e) {
    if (const auto* res = e.EventObj().As<net::ResData>()) OnResChange(*res);
}

}  // namespace client
