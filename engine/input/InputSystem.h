#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/input/PointerHandler.h"

namespace engine {

class Component;

// Turns pointer positions (in world UI units) into notices for the components under the pointer.
// The scene is hit-tested from the top of the drawing down: later siblings before earlier ones,
// children before their parent. A node can be hit when it is active and has an enabled Image with
// `raycastTarget` (and, with an alpha threshold, an opaque enough pixel under the point) or an
// enabled Text with `raycastTarget`. Subtrees under a CanvasGroup that does not block raycasts are
// skipped; a ScrollList's items are hit only inside the list's rectangle. A tap on a link of a
// rich text calls the text's link callback instead of a click.
class InputSystem {
  public:
    explicit InputSystem(Node& root) : root_(&root) {}

    // Pixels the pointer must travel from where it went down before a drag begins.
    void SetDragThreshold(float pixels) { dragThresholdPx_ = pixels; }
    float DragThreshold() const { return dragThresholdPx_; }
    // Screen pixels per UI unit (set by the frame loop from the screen size).
    void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 1; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }

    void PointerDown(Vec2 world);
    void PointerMove(Vec2 world);
    void PointerUp(Vec2 world);
    // Ends a press without a click (focus lost in the middle of a press).
    void CancelPress();

    bool IsPressed() const { return pressed_; }
    bool IsDragging() const { return dragging_; }
    Vec2 PointerPosition() const { return position_; }

    // The topmost node that takes the pointer at a world point; nullptr when none does.
    Node* Raycast(Vec2 world) const;

    // The nearest active component at or above `node` handling any of the kinds in `mask`
    // (handlers inside a non-interactable canvas group are skipped); nullptr when none does.
    static PointerHandler* FindHandler(Node* node, uint32_t mask, Component** component = nullptr);

  private:
    struct Target {
        NodeRef node;
        PointerHandler* handler = nullptr;
        Component* component = nullptr;
        // The handler, or nullptr once its node or component is gone or inactive.
        PointerHandler* Get() const;
        bool Same(const Target& o) const {
            return component != nullptr && component == o.component;
        }
    };

    Target Resolve(Node* from, uint32_t mask) const;
    PointerEvent MakeEvent(Node* hit) const;
    void Move(Vec2 world, Node* hit);
    void UpdateHover(Node* hit);
    static void SendToNode(Node& node, PointerEventKind kind, const PointerEvent& e);
    static bool TapLink(Node* hit, Vec2 world);

    Node* root_;
    float dragThresholdPx_ = 10;
    float pixelsPerUnit_ = 1;

    bool pressed_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    Vec2 position_{};
    Vec2 pressPosition_{};
    Vec2 lastPosition_{};
    NodeRef pressNode_;
    Target press_;                  // took the down (or, without a down handler, the click handler)
    Target click_;                  // the click handler found at the down
    Target drag_;                   // handles the drag
    std::vector<NodeRef> hovered_;  // the hovered node and its ancestors, innermost first
    std::vector<Node*> newHover_;   // reused scratch lists
    std::vector<Node*> oldHover_;
};

}  // namespace engine
