/*
 * Keeps the scene tree: each node owns its children and components, and holds a plain pointer to
 * its parent. Changes of parent, active flag or destruction run through UpdateActiveInHierarchy,
 * which tells components when their state flips. World matrices and sizes are computed on demand
 * and cached until a change marks them stale. Destroy only deactivates and queues a node;
 * FlushDestroyed frees it later, so pointers held during the frame stay valid until then.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Require.h"

namespace engine {

namespace {
// Nodes destroyed during the frame; removed from their parents by FlushDestroyed.
std::vector<Node*>& DestroyQueue() {
    static std::vector<Node*> queue;
    return queue;
}

// The batch FlushDestroyed is freeing. A node freed by another one's OnDestroy takes itself
// out of it, so the flush never touches a freed node.
std::vector<Node*>& Flushing() {
    static std::vector<Node*> batch;
    return batch;
}
bool flushing = false;

uint64_t structureVersion = 1;
}  // namespace

NodeRef::NodeRef(const Node* node) {
    if (node == nullptr) return;
    // The cell is made on the first reference and shared by later ones, so the node's destructor
    // clears them all with one write.
    if (!node->refCell_) node->refCell_ = std::make_shared<Node*>(const_cast<Node*>(node));
    cell_ = node->refCell_;
}

uint64_t Node::StructureVersion() {
    return structureVersion;
}

Node::Node(std::string name) : name_(std::move(name)) {
    activeInHierarchy_ = activeSelf_;
}

Node::~Node() {
    // Cleared first, so callbacks run during the teardown below already see references to this
    // node as null.
    if (refCell_) *refCell_ = nullptr;
    ++structureVersion;
    // Only a node marked destroyed can be in the queue or the batch, so others skip the search.
    // The batch slot is nulled, not erased, because FlushDestroyed may be walking it by index.
    if (destroyed_) {
        auto& q = DestroyQueue();
        q.erase(std::remove(q.begin(), q.end(), this), q.end());
        std::replace(Flushing().begin(), Flushing().end(), this, static_cast<Node*>(nullptr));
    }
    // Children go first, then our components, each told it is going away.
    children_.clear();
    for (auto& c : components_) {
        if (c->lastActive_) {
            c->lastActive_ = false;
            c->OnActiveChanged(false);
        }
        c->OnDetach();
    }
    components_.clear();
}

Node* Node::ChildNamed(std::string_view name) const {
    for (const auto& c : children_)
        if (c->name_ == name) return c.get();
    return nullptr;
}

// Matches plain names only and takes the first child of each name. Empty parts are skipped, so
// "a//b" equals "a/b", and an empty path answers this node.
Node* Node::Find(std::string_view path) const {
    const Node* cur = this;
    while (!path.empty() && cur != nullptr) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty()) cur = cur->ChildNamed(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Node*>(cur);
}

// Searches depth first: one child's whole subtree is tried before the next sibling. This node
// itself is not tested.
Node* Node::FindDeep(std::string_view name) const {
    for (const auto& c : children_) {
        if (c->name_ == name) return c.get();
        if (Node* n = c->FindDeep(name)) return n;
    }
    return nullptr;
}

// The root's name is left out, and siblings sharing a name get the same path.
std::string Node::Path() const {
    if (parent_ == nullptr) return {};
    std::string up = parent_->Path();
    return up.empty() ? name_ : up + "/" + name_;
}

Node* Node::AddChild(std::unique_ptr<Node> child) {
    if (!Require(child != nullptr, "Node::AddChild under \"{}\": no node given", name_))
        return nullptr;
    Node* raw = child.get();
    // The parent link must be set before the two updates below, which depend on it. The activity
    // update may run component callbacks before AddChild returns.
    raw->parent_ = this;
    children_.push_back(std::move(child));
    raw->InvalidateWorld();
    raw->UpdateActiveInHierarchy();
    return raw;
}

Node* Node::CreateChild(std::string name) {
    return AddChild(std::make_unique<Node>(std::move(name)));
}

// Hands ownership to the caller: dropping the result frees the node. Answers nullptr for a node
// without a parent, which someone else owns.
std::unique_ptr<Node> Node::Detach() {
    if (parent_ == nullptr) return nullptr;
    auto& siblings = parent_->children_;
    auto it = std::find_if(siblings.begin(), siblings.end(),
                           [this](const std::unique_ptr<Node>& n) { return n.get() == this; });
    ENGINE_ASSERT(it != siblings.end(), "a node is among its parent's children");
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    parent_ = nullptr;
    ++structureVersion;
    InvalidateWorld();
    UpdateActiveInHierarchy();
    return self;
}

void Node::SetParent(Node* newParent) {
    if (newParent == parent_ && newParent != nullptr) {
        SetAsLastSibling();
        return;
    }
    // Without a new parent the node would be left unowned; callers use Detach for that.
    if (!Require(newParent != nullptr,
                 "Node::SetParent(\"{}\"): no parent given (Detach takes a node out)", name_))
        return;
    // The walk starts at newParent itself, so moving a node under itself is refused as well. Such
    // a move would make a cycle that owns itself.
    for (Node* n = newParent; n != nullptr; n = n->parent_)
        if (!Require(n != this,
                     "Node::SetParent: \"{}\" cannot move under its own descendant \"{}\"", name_,
                     newParent->name_))
            return;
    std::unique_ptr<Node> self = Detach();
    // Detach gives nothing for a root, so a root is not moved by this call.
    if (self) newParent->AddChild(std::move(self));
}

int Node::SiblingIndex() const {
    if (parent_ == nullptr) return 0;
    const auto& s = parent_->children_;
    for (size_t i = 0; i < s.size(); ++i)
        if (s[i].get() == this) return static_cast<int>(i);
    return 0;
}

void Node::SetSiblingIndex(int index) {
    if (parent_ == nullptr) return;
    auto& s = parent_->children_;
    const int from = SiblingIndex();
    // The target is the index after the move. In A B C D, moving A to 2 first leaves B C D, then
    // inserts at 2 to give B C A D.
    const int to = std::clamp(index, 0, static_cast<int>(s.size()) - 1);
    if (from == to) return;
    ++structureVersion;
    std::unique_ptr<Node> self = std::move(s[from]);
    s.erase(s.begin() + from);
    s.insert(s.begin() + to, std::move(self));
}

void Node::SetAsLastSibling() {
    // Any index past the end is clamped to the last place.
    SetSiblingIndex(1 << 30);
}
void Node::SetAsFirstSibling() {
    SetSiblingIndex(0);
}

std::unique_ptr<Node> Node::Clone() const {
    auto copy = std::make_unique<Node>(name_);
    copy->activeSelf_ = activeSelf_;
    // The copy has no parent yet, so its own flag alone decides its activity; AddChild corrects it
    // later under an inactive parent.
    copy->activeInHierarchy_ = activeSelf_;
    copy->transform_ = transform_;
    for (const auto& c : components_) {
        if (auto cc = c->Clone()) {
            // Set before attaching, because AttachComponent reads it to decide whether to announce
            // the component as active.
            cc->enabled_ = c->enabled_;
            copy->AttachComponent(std::move(cc));
        }
    }
    for (const auto& ch : children_) copy->AddChild(ch->Clone());
    return copy;
}

// The node stays in its parent's list until the flush, but its components are told of the
// deactivation now. A second call does nothing, so a node is queued once.
void Node::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    UpdateActiveInHierarchy();
    DestroyQueue().push_back(this);
}

void Node::FlushDestroyed() {
    if (flushing) return;  // called from an OnDestroy: the running flush picks up the rest
    flushing = true;
    // Destroying a node may destroy others (OnDestroy of a script); loop until nothing is left.
    auto& q = DestroyQueue();
    auto& batch = Flushing();
    while (!q.empty()) {
        // Only the topmost destroyed nodes are freed; each takes its destroyed descendants with
        // it. The filter runs before anything is freed, so every pointer in the queue is valid.
        batch.clear();
        for (Node* n : q) {
            // If a panel and a button inside it are both queued, only the panel enters the batch;
            // freeing it frees the button.
            bool ancestorQueued = false;
            for (Node* p = n->parent_; p != nullptr && !ancestorQueued; p = p->parent_)
                ancestorQueued = p->destroyed_;
            if (!ancestorQueued) batch.push_back(n);
        }
        // Emptied before freeing starts, so nodes destroyed by callbacks collect here for the next
        // round.
        q.clear();
        // Each slot is read at its turn, since freeing an earlier node may have nulled it.
        for (size_t i = 0; i < batch.size(); ++i)
            if (Node* n = batch[i]) n->DestroyNow();
    }
    batch.clear();
    flushing = false;
}

void Node::DestroyNow() {
    // A destroyed root stays inactive until its owner frees it; a child is freed here.
    if (parent_ != nullptr) std::unique_ptr<Node> self = Detach();
}

void Node::SetActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    UpdateActiveInHierarchy();
}

void Node::UpdateActiveInHierarchy() {
    // A node without a parent counts as being under an active one.
    const bool parentActive = parent_ == nullptr || parent_->activeInHierarchy_;
    const bool now = activeSelf_ && parentActive && !destroyed_;
    // Children depend on this node only through this flag, so an unchanged value ends the walk
    // down.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    RefreshComponentActivity();
}

void Node::RefreshComponentActivity() {
    // Components are notified before children when activating, after children when deactivating,
    // so a parent's script can rely on its children being set up in OnEnable.
    auto notify = [this]() {
        // Walks by index because a callback may attach a component and make the vector reallocate.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            const bool now = c->IsActiveAndEnabled();
            if (now != c->lastActive_) {
                // Recorded before the call, so a nested refresh from the callback does not
                // announce the same state twice.
                c->lastActive_ = now;
                c->OnActiveChanged(now);
            }
        }
    };
    if (activeInHierarchy_) notify();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->UpdateActiveInHierarchy();
    if (!activeInHierarchy_) notify();
}

Component* Node::AttachComponent(std::unique_ptr<Component> c) {
    if (!Require(c != nullptr, "Node::AttachComponent on \"{}\": no component given", name_))
        return nullptr;
    Component* raw = c.get();
    raw->node_ = this;
    components_.push_back(std::move(c));
    // OnAttach comes before any activity notice, and the component is already in the list with its
    // node set.
    raw->OnAttach();
    if (raw->IsActiveAndEnabled()) {
        raw->lastActive_ = true;
        raw->OnActiveChanged(true);
    }
    return raw;
}

void Node::RemoveComponent(Component* c) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    if (!Require(it != components_.end(),
                 "Node::RemoveComponent: the component is not one of \"{}\"'s", name_))
        return;
    // Taken out of the list before the callbacks, which therefore no longer find it on the node;
    // this pointer keeps it alive until they return.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    if (owned->lastActive_) {
        owned->lastActive_ = false;
        owned->OnActiveChanged(false);
    }
    owned->OnDetach();
}

void Node::SetLocalTransform(const Transform& t) {
    if (transform_ == t) return;
    transform_ = t;
    InvalidateWorld();
}

void Node::InvalidateSubtree() {
    worldStale_ = true;
    for (const auto& c : children_) c->InvalidateWorld();
}

// Looks at direct children only, and is true for a node with none.
bool Node::ChildrenWorldStale() const {
    return std::all_of(children_.begin(), children_.end(),
                       [](const std::unique_ptr<Node>& c) { return c->worldStale_; });
}

void Node::RefreshWorld() const {
    if (!worldStale_) return;
    if (parent_ == nullptr) {
        resolvedSize_ = transform_.ResolvedSize(nullptr);
        world_ = transform_.LocalMatrix(nullptr);
    } else {
        // The parent is brought up to date first, as both the size and the matrix build on it. A
        // fresh node thus has fresh ancestors.
        parent_->RefreshWorld();
        const ParentSpace space{parent_->resolvedSize_, parent_->transform_.pivot};
        resolvedSize_ = transform_.ResolvedSize(&space);
        // With the parent's matrix on the left, the local transform applies first.
        world_ = parent_->world_ * transform_.LocalMatrix(&space);
    }
    worldStale_ = false;
}

Vec2 Node::Size() const {
    RefreshWorld();
    return resolvedSize_;
}

Rect Node::LocalRect() const {
    const Vec2 s = Size();
    // The pivot is the local origin: a 100 by 40 node with pivot (0.5, 0.5) gives x -50, y -20, w
    // 100, h 40.
    return {-transform_.pivot.x * s.x, -transform_.pivot.y * s.y, s.x, s.y};
}

Affine Node::WorldMatrix() const {
    RefreshWorld();
    return world_;
}

Vec2 Node::WorldPosition() const {
    return WorldMatrix().Apply({0, 0});
}

void Node::SetWorldPosition(Vec2 world) {
    if (parent_ == nullptr) {
        SetPosition(world);
        return;
    }
    const Affine parentWorld = parent_->WorldMatrix();
    // Under a parent scaled to nothing every local point lands on one world point: no position
    // reaches `world`, and the inverse would answer the identity, so the node stays where it is.
    const float det = parentWorld.a * parentWorld.d - parentWorld.b * parentWorld.c;
    if (det == 0 || !std::isfinite(det)) return;
    const Vec2 inParent = parentWorld.Inverse().Apply(world);
    const ParentSpace space{parent_->Size(), parent_->transform_.pivot};
    // The position is relative to the origin the transform has in its parent: a target at (30, 10)
    // with origin (20, 0) is stored as (10, 10).
    SetPosition(inParent - transform_.Origin(space));
}

Rect Node::WorldRect() const {
    return WorldMatrix().Bounds(LocalRect());
}

Vec2 Node::LossyScale() const {
    Vec2 s = transform_.scale;
    for (const Node* p = parent_; p != nullptr; p = p->parent_) s = s * p->transform_.scale;
    return s;
}

}  // namespace engine
