#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Node;

// A weak reference to a node: it answers nullptr once the node has been freed. Copying one costs
// a reference count, never an allocation, so tweens, timers and input can hold nodes they do not
// own and notice when the game frees them.
class NodeRef {
  public:
    NodeRef() = default;
    explicit NodeRef(const Node* node);
    Node* Get() const { return cell_ ? *cell_ : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() { cell_.reset(); }
    bool operator==(const NodeRef& o) const { return Get() == o.Get(); }
    // The node's component of type T; nullptr when the node is gone or has none.
    template <typename T>
    T* GetComponent() const;

  private:
    std::shared_ptr<Node*> cell_;
};

// A scene node. Child order is draw order (later children draw on top) and sibling index. The
// local position is in UI units relative to the parent's centre (x right, y up) — or to the
// anchor point, when one is set; `pivot` (0..1) says which point of the node's own rectangle sits
// at that position.
class Node {
  public:
    explicit Node(std::string name = {});
    ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- identity and tree ---
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    // First direct child of that name.
    Node* ChildNamed(std::string_view name) const;
    // A "/"-separated path of child names below this node ("baseUI/okBtn"); nullptr when absent.
    Node* Find(std::string_view path) const;
    // Depth-first search of the whole subtree for the first node of that name.
    Node* FindDeep(std::string_view name) const;
    // The path from the topmost ancestor (excluded) to this node, e.g. "UICanvas/LoginPanel/okBtn".
    std::string Path() const;

    // Takes ownership of `child` and appends it as the last child (drawn on top).
    Node* AddChild(std::unique_ptr<Node> child);
    // Creates an empty child.
    Node* CreateChild(std::string name);
    // Moves this node under `newParent` as its last child, keeping its local transform.
    void SetParent(Node* newParent);
    // Detaches this node from its parent and hands back ownership.
    std::unique_ptr<Node> Detach();

    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsLastSibling();
    void SetAsFirstSibling();

    // A deep copy of this subtree (components that can be copied are copied), not yet attached.
    std::unique_ptr<Node> Clone() const;

    // Marks the subtree for destruction at the end of the frame: it is deactivated at once and
    // removed from its parent when `FlushDestroyed` runs.
    void Destroy();
    bool IsDestroyed() const { return destroyed_; }
    // Removes every node destroyed since the last call. The frame loop calls it last in a frame.
    static void FlushDestroyed();

    // A weak reference to this node (the first call allocates its shared cell once).
    NodeRef Ref() const { return NodeRef(this); }

    // Changes whenever a node anywhere leaves its parent, changes sibling index or is freed, so a
    // walk over the tree can tell that the nodes it is holding may have moved.
    static uint64_t StructureVersion();

    // --- activity ---
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // A node without a parent is a root: it is active in the hierarchy when it is active itself.
    void SetActive(bool on);

    // --- transform ---
    // The node's layout in its parent as one value (see Transform). Every setter below changes one
    // field of it; each change marks the cached world matrices of the node and its whole subtree
    // stale, and the next query recomputes them from the nearest up-to-date ancestor.
    const Transform& LocalTransform() const { return transform_; }
    void SetLocalTransform(const Transform& t);

    Vec2 Position() const { return transform_.position; }
    void SetPosition(Vec2 p) { SetField(transform_.position, p); }
    // With stretch on an axis, the size on that axis is the parent's size plus the stored value
    // (so 0 fills the parent, -40 leaves 20 units on each side).
    Vec2 Size() const;
    void SetSize(Vec2 s) { SetField(transform_.size, s); }
    Vec2 StoredSize() const { return transform_.size; }
    // Anchor: the point of the parent's rectangle that `Position` is measured from, in -0.5..0.5
    // of the parent's size ((0, 0) is the parent's centre, (0, 0.5) the middle of its top edge).
    Vec2 Anchor() const { return transform_.anchor; }
    void SetAnchor(Vec2 a) { SetField(transform_.anchor, a); }
    bool StretchX() const { return transform_.stretchX; }
    bool StretchY() const { return transform_.stretchY; }
    void SetStretch(bool x, bool y) {
        SetField(transform_.stretchX, x);
        SetField(transform_.stretchY, y);
    }
    Vec2 Pivot() const { return transform_.pivot; }
    void SetPivot(Vec2 p) { SetField(transform_.pivot, p); }
    Vec2 Scale() const { return transform_.scale; }
    void SetScale(Vec2 s) { SetField(transform_.scale, s); }
    void SetScale(float s) { SetScale(Vec2{s, s}); }
    float Rotation() const { return transform_.rotation; }  // degrees, counter-clockwise
    void SetRotation(float degrees) { SetField(transform_.rotation, degrees); }

    // The node's own rectangle in its local space (origin at the pivot point).
    Rect LocalRect() const;
    // Local space -> world UI space (the scene root's space, origin at the screen centre). Cached:
    // a query walks up only as far as the first ancestor whose matrix is up to date.
    Affine WorldMatrix() const;
    Vec2 WorldPosition() const;
    void SetWorldPosition(Vec2 world);
    // The node's rectangle transformed to world space, as an axis-aligned bounding box.
    Rect WorldRect() const;
    // Product of the scales of this node and its ancestors.
    Vec2 LossyScale() const;

    // --- components ---
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    template <typename T>
    T* GetComponent() const {
        if constexpr (KindTagged<std::remove_cv_t<T>>) {
            for (const auto& c : components_)
                if (c->Kind() == ComponentKindOf<std::remove_cv_t<T>>::value)
                    return static_cast<T*>(c.get());
        } else {
            for (const auto& c : components_)
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    // First component of type T on this node or its descendants (depth first).
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = true) const {
        if (auto* t = GetComponent<T>()) return t;
        for (const auto& ch : children_) {
            if (!includeInactive && !ch->ActiveSelf()) continue;
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <typename T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n != nullptr; n = n->parent_)
            if (auto* t = n->GetComponent<T>()) return t;
        return nullptr;
    }
    Component* AttachComponent(std::unique_ptr<Component> c);
    // Destroys one component of this node now (OnDetach runs first).
    void RemoveComponent(Component* c);
    size_t ComponentCount() const { return components_.size(); }
    Component* ComponentAt(size_t i) const {
        return i < components_.size() ? components_[i].get() : nullptr;
    }

    // Re-announces active-and-enabled to every component of the subtree (after SetEnabled).
    void RefreshComponentActivity();

  private:
    friend class NodeRef;
    void UpdateActiveInHierarchy();
    void DestroyNow();
    // One field of the transform; a change marks the cached world of this subtree stale.
    template <typename V>
    void SetField(V& field, V value) {
        if (field == value) return;
        field = value;
        InvalidateWorld();
    }
    void InvalidateWorld() {
        if (!worldStale_)
            InvalidateSubtree();
        else
            ENGINE_ASSERT(ChildrenWorldStale(), "the children of a stale node are stale");
    }
    void InvalidateSubtree();
    // Brings the cache of this node (and of its stale ancestors) up to date.
    void RefreshWorld() const;
    bool ChildrenWorldStale() const;

    std::string name_;
    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    Transform transform_;
    // The world cache. A stale node's descendants are all stale too (a refresh always refreshes
    // the ancestors first), so marking a subtree stops where it finds one marked already.
    mutable Affine world_{};
    mutable Vec2 resolvedSize_{};
    mutable bool worldStale_ = true;
    mutable std::shared_ptr<Node*> refCell_;  // shared with every NodeRef to this node
};

template <typename T>
T* NodeRef::GetComponent() const {
    Node* node = Get();
    return node != nullptr ? node->GetComponent<T>() : nullptr;
}

}  // namespace engine
