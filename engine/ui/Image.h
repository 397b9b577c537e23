#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// A picture drawn over the node's rectangle. `picture` is a resource path under assets/
// ("Texture/coinImg"); an empty path draws a plain rectangle of `color` only when `drawWhenEmpty`.
class Image : public Component {
  public:
    enum class FillMethod { None, Horizontal, Vertical, Radial };

    Image() : Component(ComponentKind::Image) {}

    std::string_view TypeName() const override { return "Image"; }
    std::unique_ptr<Component> Clone() const override;

    std::string picture;
    Color color{};            // tint, multiplied with the picture
    float fillAmount = 1.0f;  // 0..1, with fillMethod
    FillMethod fillMethod = FillMethod::None;
    bool grey = false;  // drawn desaturated
    bool drawWhenEmpty = false;
    bool raycastTarget = true;  // takes pointer input
    // Taps on pixels whose alpha (0..1) is below this pass through; 0 means the whole rectangle.
    float alphaHitThreshold = 0.0f;
    bool preserveAspect = false;

    // Resizes the node to the picture's native size in UI units.
    void SetNativeSize();
    // The part of the node's local rectangle the picture covers: all of it, or with
    // `preserveAspect` the largest centred rectangle of the picture's proportions.
    Rect PictureRect() const;
    // The picture's alpha (0..1) at a point of the node's local space; 1 when it has no picture
    // or the picture cannot be read.
    float AlphaAt(Vec2 local) const;
};

template <>
struct ComponentKindOf<Image> {
    static constexpr ComponentKind value = ComponentKind::Image;
};

}  // namespace engine
