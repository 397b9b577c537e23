#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace engine {

// Clips the drawing of the node's subtree to the node's own rectangle: whatever its descendants
// draw outside it is not shown (a window onto a strip that moves behind it, such as a reel).
// Masks nest: the drawn area is the intersection. Pointer input is not affected.
class RectMask : public Component {
  public:
    RectMask() : Component(ComponentKind::RectMask) {}
    std::string_view TypeName() const override { return "RectMask"; }
    std::unique_ptr<Component> Clone() const override;
};

template <>
struct ComponentKindOf<RectMask> {
    static constexpr ComponentKind value = ComponentKind::RectMask;
};

}  // namespace engine
