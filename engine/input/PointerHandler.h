#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class Node;

// Pointer notices a component can take. A component says which ones it handles; the input system
// delivers each notice to the nearest node, from the node under the pointer up through its
// ancestors, that has an active component handling it.
enum PointerEventKind : uint32_t {
    kPointerDown = 1u << 0,
    kPointerUp = 1u << 1,
    kPointerClick = 1u << 2,
    kBeginDrag = 1u << 3,
    kDrag = 1u << 4,
    kEndDrag = 1u << 5,
    kPointerEnter = 1u << 6,
    kPointerExit = 1u << 7,
};

// One pointer notice. Positions are in world UI units (origin at the screen centre, y up).
struct PointerEvent {
    Vec2 position{};            // where the pointer is now
    Vec2 pressPosition{};       // where it went down
    Vec2 delta{};               // movement since the previous notice of this press
    Node* hitNode = nullptr;    // the topmost node under the pointer (nullptr over nothing)
    Node* pressNode = nullptr;  // the topmost node under the pointer when it went down
    bool dragging = false;      // a drag began during this press
    float pixelsPerUnit = 1;    // screen pixels per UI unit, for code that thinks in pixels
};

// Implemented by components (widgets and game scripts) that react to the pointer, next to their
// Component base: `class DragUI : public engine::Behaviour, public engine::PointerHandler`.
// Up goes to the component that took the down; a click is a down and an up on the same component
// without a drag in between; drag notices go to the component that handled the drag's begin.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    // A mask of PointerEventKind values this component reacts to.
    virtual uint32_t HandledPointerEvents() const = 0;

    virtual void OnPointerDown(const PointerEvent& e) {}
    virtual void OnPointerUp(const PointerEvent& e) {}
    virtual void OnPointerClick(const PointerEvent& e) {}
    virtual void OnBeginDrag(const PointerEvent& e) {}
    virtual void OnDrag(const PointerEvent& e) {}
    virtual void OnEndDrag(const PointerEvent& e) {}
    virtual void OnPointerEnter(const PointerEvent& e) {}
    virtual void OnPointerExit(const PointerEvent& e) {}
};

}  // namespace engine
