#include "client/town/DragUI.h"

#include <array>

#include "client/app/events/GamesManager.h"
#include "client/town/BuildComponent.h"

namespace client {

namespace {

constexpr std::string_view kBuildTag = "BUILD";

}  // namespace

uint32_t DragUI::HandledPointerEvents() const {
    return engine::kPointerDown | engine::kBeginDrag | engine::kDrag | engine::kEndDrag |
           engine::kPointerEnter | engine::kPointerExit;
}

bool DragUI::MayDrag() const {
    const auto* build = GetNode()->GetComponent<BuildComponent>();
    return build == nullptr || build->DragEnabled();
}

void DragUI::OnPointerDown(const engine::PointerEvent&) {
    isClick = true;
}

void DragUI::OnBeginDrag(const engine::PointerEvent& e) {
    isClick = false;
    if (!MayDrag()) return;
    // The point of the picture the player pressed stays under the pointer (the footprint lies
    // below the picture, so pinning the footprint to the pointer would slip the picture away).
    offset = GetNode()->WorldPosition() - e.pressPosition;
    globalMousePos = e.position;
    GetNode()->SetWorldPosition(globalMousePos + offset);
    isCollision = false;
    otherCollision = {};
    otherCollisionId = 0;
    isEnter = true;
    exitTime = 0;
    hasExitEvent = false;
    isDrag = true;
    GlobalDispatcher::Instance().DispatchEvent(EventType::DRAG_START_BUILD, GetNode());
}

void DragUI::OnDrag(const engine::PointerEvent& e) {
    if (!isDrag) return;
    globalMousePos = e.position;
    GetNode()->SetWorldPosition(globalMousePos + offset);
}

void DragUI::OnEndDrag(const engine::PointerEvent& e) {
    EndDrag(e.position);
}

void DragUI::EndDrag(engine::Vec2 position) {
    if (!isDrag) return;
    isDrag = false;
    hasExitEvent = false;
    isEnter = true;
    exitTime = 0;
    globalMousePos = position;
    GetNode()->SetWorldPosition(globalMousePos + offset);
    // The building dropped on is the one the footprint overlaps where it is let go: the last
    // move may have come in the frame of the release, after the last trigger step, and the
    // building touched last may be one crossed on the way.
    TakeNearestTouched();
    engine::Node* other = otherCollision.Get();
    const auto* build = GetNode()->GetComponent<BuildComponent>();
    const bool onDelete = build != nullptr && build->NeedDestroy();
    if (!isCollision || other == nullptr || other->IsDestroyed() || onDelete) {
        GlobalDispatcher::Instance().DispatchEvent(EventType::DRAG_OVER_BUILD, GetNode());
        return;
    }
    GlobalDispatcher::Instance().DispatchEvent(EventType::COLLISION_BUILD,
                                               std::array<engine::Node*, 2>{GetNode(), other});
}

void DragUI::OnPointerEnter(const engine::PointerEvent&) {
    exitTime = 0;
    isEnter = true;
    hasExitEvent = false;
}

void DragUI::OnPointerExit(const engine::PointerEvent& e) {
    if (!isDrag) return;
    isEnter = false;
    hasExitEvent = true;
    exitPointerPos = e.position;
}

void DragUI::Update(float dt) {
    if (!isDrag || isEnter) return;
    exitTime += dt;
    if (exitTime >= kExitSeconds && hasExitEvent) EndDrag(exitPointerPos);
}

void DragUI::OnTriggerEnter(const engine::TriggerContact& contact) {
    if (contact.otherTag == nullptr || *contact.otherTag != kBuildTag) return;
    if (contact.otherNode == nullptr) return;
    isCollision = true;
    otherCollision = contact.otherNode->Ref();
    otherCollisionId = contact.otherId;
}

void DragUI::OnTriggerExit(const engine::TriggerContact& contact) {
    if (!isCollision || contact.otherId != otherCollisionId) return;
    // Leaving the building touched last does not leave the others touched since.
    TakeNearestTouched();
}

void DragUI::TakeNearestTouched() {
    const auto* body = GetNode()->GetComponent<engine::TriggerBody>();
    engine::TriggerBody* other = body != nullptr ? body->NearestOverlapping(kBuildTag) : nullptr;
    isCollision = other != nullptr;
    otherCollision = other != nullptr ? other->GetNode()->Ref() : engine::NodeRef{};
    otherCollisionId = other != nullptr ? other->Id() : 0;
}

}  // namespace client
