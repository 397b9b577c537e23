/*
 * Holds each node's cached world matrix and size against values worked out again from the local
 * transforms. A scene is built and read once to fill its caches, one change is made, and the whole
 * tree is compared, so a node that was not told of a change above it gives itself away. The last
 * test checks the geometry itself against numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Transform.h"

namespace engine {
namespace {

// The world matrix and size worked out from the transforms alone, walking every ancestor: what
// a node's cache must agree with.
struct Uncached {
    Affine world;
    Vec2 size;
};
// Reads only local transforms, parents and pivots, never WorldMatrix or Size, so a stale cache
// cannot leak into the expected value. The recursion ends at the node without a parent.
Uncached Expect(const Node& n) {
    const Transform& t = n.LocalTransform();
    if (n.Parent() == nullptr) return {t.LocalMatrix(nullptr), t.ResolvedSize(nullptr)};
    const Uncached up = Expect(*n.Parent());
    // Anchors and stretching are resolved against the parent's size and pivot, so the parent's
    // result has to come first.
    const ParentSpace space{up.size, n.Parent()->Pivot()};
    // The parent's matrix stands on the left: a point goes through the child's transform first,
    // then through the parent's.
    return {up.world * t.LocalMatrix(&space), t.ResolvedSize(&space)};
}

// Checks the node and everything below it, parents first.
void ExpectFresh(const Node& n) {
    SCOPED_TRACE(n.Path().empty() ? n.Name() : n.Path());
    const Uncached want = Expect(n);
    const Affine got = n.WorldMatrix();
    // Only the first pair names its type; the others take theirs from it.
    for (const auto& [g, w] : {std::pair{got.a, want.world.a},
                               {got.b, want.world.b},
                               {got.c, want.world.c},
                               {got.d, want.world.d},
                               {got.tx, want.world.tx},
                               {got.ty, want.world.ty}})
        EXPECT_NEAR(g, w, 1e-3f);
    EXPECT_NEAR(n.Size().x, want.size.x, 1e-3f);
    EXPECT_NEAR(n.Size().y, want.size.y, 1e-3f);
    for (size_t i = 0; i < n.ChildCount(); ++i) ExpectFresh(*n.Child(i));
}

// Reads each matrix for its side effect of filling the cache; the values are dropped.
void Touch(const Node& n) {
    (void)n.WorldMatrix();
    for (size_t i = 0; i < n.ChildCount(); ++i) Touch(*n.Child(i));
}

// root → board (stretched) → cell → building → badge, and root → side → slot: every cache is
// filled before each change, so a change that fails to mark what depends on it shows.
struct Scene {
    // Owns the tree. The pointers below only refer into it and stay good while their nodes exist,
    // also after a move to another parent.
    Node root{"root"};
    Node* board;
    Node* cell;
    Node* building;
    Node* badge;
    Node* side;
    Node* slot;

    Scene() {
        root.SetSize({720, 1280});
        board = root.CreateChild("board");
        // A stretched width follows the root's, so sizes as well as matrices depend on the nodes
        // above.
        board->SetStretch(true, false);
        board->SetSize({-40, 900});
        board->SetPosition({0, -100});
        cell = board->CreateChild("cell");
        cell->SetAnchor({-0.5f, 0.5f});
        cell->SetPivot({0, 1});
        cell->SetPosition({20, -20});
        cell->SetSize({150, 150});
        building = cell->CreateChild("building");
        building->SetStretch(true, true);
        building->SetSize({-10, -10});
        building->SetRotation(15);
        badge = building->CreateChild("badge");
        badge->SetAnchor({0.5f, 0.5f});
        badge->SetSize({30, 30});
        side = root.CreateChild("side");
        side->SetPosition({250, 400});
        // Uneven scale with a turn gives side four matrix entries of different size, so mixed-up
        // entries would show.
        side->SetScale({0.5f, 2});
        side->SetRotation(-30);
        slot = side->CreateChild("slot");
        slot->SetPosition({10, 10});
        Touch(root);
    }
};

TEST(TransformCache, FollowsEveryChangeAboveANode) {
    const std::vector<std::pair<std::string, std::function<void(Scene&)>>> changes = {
        {"parent moved",
         [](Scene& s) {
             s.cell->SetPosition({60, -80});
         }},
        {"grandparent scaled", [](Scene& s) { s.board->SetScale(0.8f); }},
        {"parent rotated", [](Scene& s) { s.building->SetRotation(-40); }},
        {"root resized (stretch follows)",
         [](Scene& s) {
             s.root.SetSize({720, 1560});
         }},
        {"stretched size changed",
         [](Scene& s) {
             s.board->SetSize({-100, 700});
         }},
        {"stretch turned off", [](Scene& s) { s.building->SetStretch(false, true); }},
        {"pivot changed",
         [](Scene& s) {
             // The pivot is part of the space the children are placed in, so the nodes below must
             // be marked too.
             s.cell->SetPivot({0.5f, 0.5f});
         }},
        {"anchor changed",
         [](Scene& s) {
             s.cell->SetAnchor({0.5f, -0.5f});
         }},
        {"whole transform set",
         [](Scene& s) {
             // Starts from a copy of the current transform, so the size, anchor and pivot stay as
             // they were.
             Transform t = s.cell->LocalTransform();
             t.position = {5, 5};
             t.scale = {1.5f, 1.5f};
             t.rotation = 90;
             s.cell->SetLocalTransform(t);
         }},
        {"reparented", [](Scene& s) { s.building->SetParent(s.slot); }},
        {"detached, read on its own, added elsewhere",
         [](Scene& s) {
             std::unique_ptr<Node> cell = s.cell->Detach();
             // Fills the caches while cell has no parent. Those values are wrong as soon as it is
             // added under side.
             Touch(*cell);
             s.side->AddChild(std::move(cell));
         }},
        {"moved while hidden, then shown",
         [](Scene& s) {
             // Marking must work for an inactive node too, or the old place would come back when
             // it is shown.
             s.board->SetActive(false);
             s.board->SetPosition({30, 30});
             s.board->SetActive(true);
         }},
        {"child read between two changes above it",
         [](Scene& s) {
             s.cell->SetPosition({0, 0});
             (void)s.badge->WorldMatrix();
             // The read just before filled the badge's cache again, so this second change has to
             // reach it once more.
             s.board->SetRotation(10);
         }},
        {"placed by world position under a moved parent",
         [](Scene& s) {
             // Leaves side's cached matrix out of date just when the next call needs it to turn a
             // world position into a local one.
             s.side->SetPosition({-200, 0});
             s.slot->SetWorldPosition({100, 100});
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // A new scene for each change, so that no change can hide or repair the effect of another.
        Scene s;
        change(s);
        ExpectFresh(s.root);
    }
}

TEST(TransformCache, ACopyTakesItsPlaceUnderItsNewParent) {
    Scene s;
    Node* copy = s.slot->AddChild(s.cell->Clone());
    // The original's caches were full when it was cloned; values carried along would be wrong
    // under slot.
    ExpectFresh(s.root);
    // The copy's subtree and the original's do not share a cache.
    s.slot->SetPosition({-50, 0});
    ExpectFresh(s.root);
    // Only the copy hangs under slot, so only its badge may have moved.
    EXPECT_NE(copy->Find("building/badge")->WorldPosition().x,
              s.cell->Find("building/badge")->WorldPosition().x);
}

TEST(TransformCache, WorldPlacementFollowsTheExpectedGeometry) {
    // A value check of the maths itself, beside the cache checks above: a node at the top-left
    // anchor of a 200 × 100 parent turned a quarter turn counter-clockwise and doubled.
    Node root("root");
    root.SetSize({200, 100});
    root.SetPosition({10, 0});
    root.SetRotation(90);
    root.SetScale(2.0f);
    Node* child = root.CreateChild("child");
    // Anchors are fractions of the parent's size from its centre: (-0.5 × 200, 0.5 × 100) is
    // (-100, 50).
    child->SetAnchor({-0.5f, 0.5f});
    child->SetPosition({5, 0});
    const Vec2 p = child->WorldPosition();
    // In the parent: (-100 + 5, 50) = (-95, 50); doubled (-190, 100); turned (-100, -190); moved.
    EXPECT_NEAR(p.x, -90, 1e-3f);
    // A quarter turn counter-clockwise takes (x, y) to (-y, x), so (-190, 100) becomes (-100,
    // -190); the root's position then adds 10 to x only.
    EXPECT_NEAR(p.y, -190, 1e-3f);
    EXPECT_FLOAT_EQ(Radians(180), 3.14159265f);
    EXPECT_FLOAT_EQ(Degrees(Radians(37)), 37);
}

}  // namespace
}  // namespace engine
