#pragma once

#include "engine/core/Math.h"

namespace engine {

// What a child's layout reads of its parent: the parent's size (stretch applied) and its pivot.
struct ParentSpace {
    Vec2 size;
    Vec2 pivot;
};

// Where a node sits in its parent and how it is shaped, as one small value: clones and templates
// copy it whole, and the node caches the world matrix it gives. Positions and sizes are UI units
// (x right, y up); the rotation is degrees, counter-clockwise.
struct Transform {
    Vec2 position{};  // from the anchor point of the parent
    // The point of the parent's rectangle the position is measured from, in -0.5..0.5 of the
    // parent's size: (0, 0) is its centre, (0, 0.5) the middle of its top edge.
    Vec2 anchor{};
    Vec2 size{100, 100};     // on a stretched axis, added to the parent's size
    Vec2 pivot{0.5f, 0.5f};  // the point of the node's own rectangle placed at the position, 0..1
    Vec2 scale{1, 1};
    float rotation = 0;  // degrees, counter-clockwise
    bool stretchX = false;
    bool stretchY = false;

    constexpr bool operator==(const Transform&) const = default;

    // The size with stretching applied. A root (`parent` nullptr) has nothing to follow: its size
    // is the stored one.
    Vec2 ResolvedSize(const ParentSpace* parent) const;
    // Local space (origin at the pivot point) -> the parent's local space; for a root, -> world.
    Affine LocalMatrix(const ParentSpace* parent) const;
    // Where a child's position is measured from, in the parent's local space.
    Vec2 Origin(const ParentSpace& parent) const;
};

}  // namespace engine
