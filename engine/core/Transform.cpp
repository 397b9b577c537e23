#include "engine/core/Transform.h"

namespace engine {

Vec2 Transform::ResolvedSize(const ParentSpace* parent) const {
    Vec2 s = size;
    if (parent != nullptr) {
        if (stretchX) s.x += parent->size.x;
        if (stretchY) s.y += parent->size.y;
    }
    return s;
}

Vec2 Transform::Origin(const ParentSpace& parent) const {
    // The position is relative to the parent's centre (plus the anchor), which sits away from
    // the parent's pivot when that is not centred.
    return {(0.5f - parent.pivot.x + anchor.x) * parent.size.x,
            (0.5f - parent.pivot.y + anchor.y) * parent.size.y};
}

Affine Transform::LocalMatrix(const ParentSpace* parent) const {
    Vec2 origin = position;
    if (parent != nullptr) origin += Origin(*parent);
    return Affine::Translate(origin) * Affine::Rotate(rotation) * Affine::Scale(scale);
}

}  // namespace engine
