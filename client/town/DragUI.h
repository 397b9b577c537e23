#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/input/PointerHandler.h"
#include "engine/physics/TriggerBody.h"

namespace client {

// Lets the player drag the building it sits on. The building follows the pointer, the point the
// player pressed staying under it; on release it announces the drop: DRAG_OVER_BUILD (its node)
// when its footprint overlaps no other building where it is let go, else COLLISION_BUILD ([its
// node, the node of the overlapped building whose centre is nearest]). A drop that touches a
// building while the building also touches the delete button is announced as DRAG_OVER_BUILD: the
// board sends such a building back to its cell. A pointer that stays off the building for
// `kExitSeconds` during a drag ends the drag as if it had been released there.
class DragUI : public engine::Behaviour,
               public engine::PointerHandler,
               public engine::TriggerListener {
  public:
    static constexpr float kExitSeconds = 0.35f;

    std::string_view TypeName() const override { return "DragUI"; }

    bool IsDrag() const { return isDrag; }
    bool IsClick() const { return isClick; }
    bool IsCollision() const { return isCollision; }
    // The building touched: the one entered last while it is still touched, else the nearest
    // still touched; at the drop, the nearest where the building is let go. nullptr for none.
    engine::Node* OtherCollision() const { return otherCollision.Get(); }

    uint32_t HandledPointerEvents() const override;
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnBeginDrag(const engine::PointerEvent& e) override;
    void OnDrag(const engine::PointerEvent& e) override;
    void OnEndDrag(const engine::PointerEvent& e) override;
    void OnPointerEnter(const engine::PointerEvent& e) override;
    void OnPointerExit(const engine::PointerEvent& e) override;
    void OnTriggerEnter(const engine::TriggerContact& contact) override;
    void OnTriggerExit(const engine::TriggerContact& contact) override;

  protected:
    void Update(float dt) override;

  private:
    // Dragging is refused while the building may not move (stolen or robbed).
    bool MayDrag() const;
    void EndDrag(engine::Vec2 position);
    // Takes as the touched building the one nearest among those the footprint overlaps now.
    void TakeNearestTouched();

    engine::Vec2 globalMousePos{};
    engine::Vec2 offset{};
    bool isDrag = false;
    bool isClick = false;
    bool isCollision = false;
    engine::NodeRef otherCollision;
    uint64_t otherCollisionId = 0;
    bool isEnter = true;
    float exitTime = 0;
    bool hasExitEvent = false;
    engine::Vec2 exitPointerPos{};
};

}  // namespace client
