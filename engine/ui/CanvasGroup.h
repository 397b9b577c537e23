#pragma once

#include "engine/core/Component.h"

namespace engine {

class Node;

// Opacity and input switches for a whole subtree. `alpha` is multiplied into the drawing of the
// node and every descendant (nested groups multiply); with `blocksRaycasts` false the subtree is
// invisible to pointer input (taps fall through to what lies below); with `interactable` false
// the subtree still takes taps, but no pointer handler inside it reacts.
class CanvasGroup : public Component {
  public:
    CanvasGroup() : Component(ComponentKind::CanvasGroup) {}
    std::string_view TypeName() const override { return "CanvasGroup"; }
    std::unique_ptr<Component> Clone() const override;

    float alpha = 1.0f;
    bool blocksRaycasts = true;
    bool interactable = true;

    // Product of the alphas of the enabled groups on the node and its ancestors.
    static float EffectiveAlpha(const Node& node);
    // False when an enabled group on the node or an ancestor is not interactable.
    static bool InteractableAt(const Node& node);
    // False when an enabled group on the node or an ancestor does not block raycasts.
    static bool BlocksRaycastsAt(const Node& node);
};

// Where a node's own opacity lives, for fades and keyframe clips.
enum class AlphaTarget {
    Auto,  // the CanvasGroup if the node has one, else the Image, else the Text
    CanvasGroup,
    Image,
    Text,
};

// The node's opacity (0..1) through `target`; 1 when it has no such component.
float ReadAlpha(const Node& node, AlphaTarget target = AlphaTarget::Auto);
// Sets it (clamped to 0..1); does nothing when the node has no such component.
void WriteAlpha(Node& node, float alpha, AlphaTarget target = AlphaTarget::Auto);

template <>
struct ComponentKindOf<CanvasGroup> {
    static constexpr ComponentKind value = ComponentKind::CanvasGroup;
};

}  // namespace engine
