/*
 * Turns pointer positions in UI units into calls on the handlers found in the node tree. A press
 * hit-tests the tree and resolves its press, click and drag targets once, by climbing from the hit
 * node; later moves and the release go to those stored targets, wherever the pointer is by then.
 * Hover is tracked apart, as the chain from the hit node up to the root. Handlers may free nodes
 * or disable components, so press and hover nodes are held by weak reference and a stored target
 * is checked again before it is called.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {
// True drops the node and its whole subtree from the hit test, because HitTest returns before it
// visits the children. A disabled group has no effect.
bool GroupSkipsRaycasts(const Node& n) {
    for (size_t i = 0; i < n.ComponentCount(); ++i) {
        const Component* c = n.ComponentAt(i);
        if (c->Kind() == ComponentKind::CanvasGroup && c->Enabled() &&
            !static_cast<const CanvasGroup*>(c)->blocksRaycasts)
            return true;
    }
    return false;
}

// The first ScrollList decides: when it is disabled the node clips nothing, and its children can
// be hit outside its rectangle.
bool ClipsChildren(const Node& n) {
    for (size_t i = 0; i < n.ComponentCount(); ++i) {
        const Component* c = n.ComponentAt(i);
        if (c->Kind() == ComponentKind::ScrollList) return c->Enabled();
    }
    return false;
}

// One accepting component is enough: an image that is too transparent at `local` does not stop a
// later text from taking the pointer. With a threshold of 0 or less the whole rectangle counts and
// no alpha is read.
bool TakesPointer(const Node& n, Vec2 local) {
    for (size_t i = 0; i < n.ComponentCount(); ++i) {
        const Component* c = n.ComponentAt(i);
        if (!c->Enabled()) continue;
        if (c->Kind() == ComponentKind::Image) {
            const auto* img = static_cast<const Image*>(c);
            if (!img->raycastTarget) continue;
            if (img->alphaHitThreshold <= 0 || img->AlphaAt(local) >= img->alphaHitThreshold)
                return true;
        } else if (c->Kind() == ComponentKind::Text) {
            if (static_cast<const Text*>(c)->raycastTarget) return true;
        }
    }
    return false;
}

// Hit test of a subtree, topmost first: later children before earlier ones, children before
// their parent. World matrices come from the nodes' caches.
Node* HitTest(Node& n, Vec2 world) {
    if (!n.ActiveInHierarchy() || GroupSkipsRaycasts(n)) return nullptr;
    const Affine m = n.WorldMatrix();
    // A node scaled to nothing covers no point, nor does anything below it (without this the
    // inverse would fall back to the identity and the invisible subtree would take taps).
    const float det = m.a * m.d - m.b * m.c;
    if (det == 0 || !std::isfinite(det)) return nullptr;
    const Vec2 local = m.Inverse().Apply(world);
    const bool inside = n.LocalRect().Contains(local);
    if (inside || !ClipsChildren(n)) {
        for (size_t i = n.ChildCount(); i-- > 0;)
            if (Node* hit = HitTest(*n.Child(i), world)) return hit;
    }
    // A node that takes no pointer answers nullptr, so the caller's loop goes on to the sibling
    // drawn beneath it.
    return inside && TakesPointer(n, local) ? &n : nullptr;
}

// One shared bit between `mask` and the handler's events is enough. `out` is written only when the
// answer is true.
bool Handles(const Component& c, uint32_t mask, PointerHandler** out) {
    if (!c.IsActiveAndEnabled()) return false;
    auto* h = dynamic_cast<PointerHandler*>(const_cast<Component*>(&c));
    if (h == nullptr || (h->HandledPointerEvents() & mask) == 0) return false;
    *out = h;
    return true;
}
}  // namespace

// The stored component pointer is only compared until it is found among the node's current
// components. A component removed since the press therefore gives nullptr and is never
// dereferenced.
PointerHandler* InputSystem::Target::Get() const {
    Node* n = node.Get();
    if (n == nullptr || component == nullptr) return nullptr;
    for (size_t i = 0; i < n->ComponentCount(); ++i)
        if (n->ComponentAt(i) == component)
            return component->IsActiveAndEnabled() ? handler : nullptr;
    return nullptr;
}

Node* InputSystem::Raycast(Vec2 world) const {
    return HitTest(*root_, world);
}

// The nearest node wins, and within a node the first matching component. A handler on a node that
// is not interactable is passed over and the climb continues, so an ancestor may still answer.
PointerHandler* InputSystem::FindHandler(Node* node, uint32_t mask, Component** component) {
    for (Node* n = node; n != nullptr; n = n->Parent()) {
        for (size_t i = 0; i < n->ComponentCount(); ++i) {
            Component* c = n->ComponentAt(i);
            PointerHandler* h = nullptr;
            if (!Handles(*c, mask, &h)) continue;
            if (!CanvasGroup::InteractableAt(*n)) continue;
            if (component != nullptr) *component = c;
            return h;
        }
    }
    return nullptr;
}

InputSystem::Target InputSystem::Resolve(Node* from, uint32_t mask) const {
    Target t;
    Component* c = nullptr;
    if (PointerHandler* h = FindHandler(from, mask, &c)) {
        // The reference is to the node that owns the handler, often an ancestor of `from`: a press
        // on a label inside a button stores the button's node.
        t.node = c->GetNode()->Ref();
        t.handler = h;
        t.component = c;
    }
    return t;
}

PointerEvent InputSystem::MakeEvent(Node* hit) const {
    PointerEvent e;
    e.position = position_;
    e.pressPosition = pressPosition_;
    // Callers set `position_` before building an event and `lastPosition_` after it: from (10, 10)
    // to (14, 7) the delta is (4, -3).
    e.delta = position_ - lastPosition_;
    e.hitNode = hit;
    e.pressNode = pressNode_.Get();
    e.dragging = dragging_;
    e.pixelsPerUnit = pixelsPerUnit_;
    return e;
}

// Every matching handler on the node is told, unlike FindHandler, which stops at the first. Any
// kind other than kPointerEnter is sent as an exit.
void InputSystem::SendToNode(Node& node, PointerEventKind kind, const PointerEvent& e) {
    if (!CanvasGroup::InteractableAt(node)) return;
    for (size_t i = 0; i < node.ComponentCount(); ++i) {
        PointerHandler* h = nullptr;
        if (!Handles(*node.ComponentAt(i), kind, &h)) continue;
        if (kind == kPointerEnter)
            h->OnPointerEnter(e);
        else
            h->OnPointerExit(e);
    }
}

void InputSystem::UpdateHover(Node* hit) {
    Node* current = hovered_.empty() ? nullptr : hovered_.front().Get();
    // A null `current` can also mean that the innermost hovered node was freed. With nothing hit,
    // the ancestors left in the list must still hear their exit, so only an empty list may return
    // early.
    if (current == hit && (hit != nullptr || hovered_.empty())) return;

    newHover_.clear();
    for (Node* n = hit; n != nullptr; n = n->Parent()) newHover_.push_back(n);
    oldHover_.clear();
    for (const NodeRef& r : hovered_)
        if (Node* n = r.Get()) oldHover_.push_back(n);

    // Nodes that stay under the pointer (the common ancestors) hear nothing; the others hear
    // exit (innermost first) or enter (outermost first).
    const PointerEvent e = MakeEvent(hit);
    hovered_.clear();
    for (Node* n : newHover_) hovered_.push_back(n->Ref());
    for (Node* n : oldHover_)
        if (std::find(newHover_.begin(), newHover_.end(), n) == newHover_.end())
            SendToNode(*n, kPointerExit, e);
    for (size_t i = newHover_.size(); i-- > 0;) {
        Node* n = newHover_[i];
        if (std::find(oldHover_.begin(), oldHover_.end(), n) == oldHover_.end())
            SendToNode(*n, kPointerEnter, e);
    }
}

void InputSystem::PointerDown(Vec2 world) {
    if (pressed_) PointerUp(position_);  // one pointer: a second press ends the first
    position_ = pressPosition_ = lastPosition_ = world;
    Node* hit = Raycast(world);
    // Hover handlers run before the press is resolved and may free the hit node, so it is read
    // again through the reference afterwards.
    const NodeRef hitRef = hit != nullptr ? hit->Ref() : NodeRef();
    UpdateHover(hit);
    hit = hitRef.Get();

    pressed_ = true;
    dragging_ = false;
    clickEligible_ = true;
    pressNode_ = hitRef;
    press_ = Resolve(hit, kPointerDown);
    click_ = Resolve(hit, kPointerClick);
    // Without a down handler the click target stands in as press target, so it can hear the up.
    // The mask test below keeps OnPointerDown from a handler that did not ask for it.
    if (!press_.Get()) press_ = click_;
    drag_ = Resolve(hit, kBeginDrag | kDrag | kEndDrag);

    PointerHandler* h = press_.Get();
    if (h != nullptr && (h->HandledPointerEvents() & kPointerDown) != 0)
        h->OnPointerDown(MakeEvent(hitRef.Get()));
}

void InputSystem::Move(Vec2 world, Node* hit) {
    position_ = world;
    if (pressed_) {
        const NodeRef hitRef = hit != nullptr ? hit->Ref() : NodeRef();
        if (!dragging_) {
            // The threshold is in pixels: a move of (3, 4) units at 2 pixels per unit is (6, 8), a
            // length of 10.
            const Vec2 movedPx = (world - pressPosition_) * pixelsPerUnit_;
            PointerHandler* d = drag_.Get();
            if (d != nullptr && movedPx.Length() >= dragThresholdPx_) {
                dragging_ = true;
                // Once a drag begins the click is lost, even if the pointer returns to where it
                // started. Without a drag target the pointer may wander and still click.
                clickEligible_ = false;
                if (d->HandledPointerEvents() & kBeginDrag) d->OnBeginDrag(MakeEvent(hitRef.Get()));
            }
        }
        if (dragging_) {
            // Looked up again because OnBeginDrag may have removed the target. The move that
            // starts a drag also sends its first OnDrag.
            PointerHandler* d = drag_.Get();
            if (d != nullptr && (d->HandledPointerEvents() & kDrag))
                d->OnDrag(MakeEvent(hitRef.Get()));
        }
    }
    lastPosition_ = world;
}

void InputSystem::PointerMove(Vec2 world) {
    Node* hit = Raycast(world);
    position_ = world;
    if (!pressed_) {
        // Hover goes first, while `lastPosition_` is still the old one, so its events carry the
        // real delta. With no press, Move then only stores the position.
        UpdateHover(hit);
        Move(world, hit);
        return;
    }
    // A drag handler may move what it drags under the pointer: what the pointer is over is
    // known only after it has. (Tested before the move, a quick move would find the pointer
    // past the edge of a dragged building that follows it, and report that it left.)
    const NodeRef hitRef = hit != nullptr ? hit->Ref() : NodeRef();
    Move(world, hitRef.Get());
    UpdateHover(dragging_ ? Raycast(world) : hitRef.Get());
}

// Only the first Text on the hit node itself is asked; ancestors are not searched.
bool InputSystem::TapLink(Node* hit, Vec2 world) {
    if (hit == nullptr) return false;
    auto* text = hit->GetComponent<Text>();
    if (text == nullptr || !text->Enabled() || !text->raycastTarget) return false;
    const Vec2 local = hit->WorldMatrix().Inverse().Apply(world);
    return text->ClickLinkAt(local);
}

void InputSystem::PointerUp(Vec2 world) {
    if (!pressed_) return;
    // A release at a new place first counts as a move, so it can still start a drag and cancel the
    // click before that is decided below.
    if (world != lastPosition_) PointerMove(world);
    position_ = world;
    Node* hit = Raycast(world);
    const NodeRef hitRef = hit != nullptr ? hit->Ref() : NodeRef();

    // Copied before any handler runs, so a handler that changes the stored press cannot change who
    // hears the rest of this release.
    const Target press = press_;
    const Target click = click_;
    const Target drag = drag_;
    const bool wasDragging = dragging_;
    const bool eligible = clickEligible_;
    const NodeRef pressNode = pressNode_;
    // Cleared before the calls, so a handler that calls PointerUp or CancelPress returns at once.
    pressed_ = false;

    if (PointerHandler* h = press.Get())
        if (h->HandledPointerEvents() & kPointerUp) h->OnPointerUp(MakeEvent(hitRef.Get()));

    // The null test matters: a release over nothing would otherwise equal a press node that was
    // freed, both being nullptr.
    if (eligible && hitRef.Get() != nullptr && hitRef.Get() == pressNode.Get() &&
        TapLink(hitRef.Get(), world)) {
        // The tap went to a link of a rich text.
    } else if (eligible) {
        // A click compares handlers' targets, not hit nodes, so press and release may fall on
        // different children of one button.
        const Target release = Resolve(hitRef.Get(), kPointerClick);
        PointerHandler* h = click.Get();
        if (h != nullptr && click.Same(release)) h->OnPointerClick(MakeEvent(hitRef.Get()));
    }

    if (wasDragging) {
        dragging_ = false;
        if (PointerHandler* d = drag.Get())
            if (d->HandledPointerEvents() & kEndDrag) {
                PointerEvent e = MakeEvent(hitRef.Get());
                // `dragging_` is already false here, so the event is marked by hand as ending a
                // drag.
                e.dragging = true;
                d->OnEndDrag(e);
            }
    }
    dragging_ = false;
    press_ = click_ = drag_ = Target{};
    pressNode_.Reset();
}

void InputSystem::CancelPress() {
    if (!pressed_) return;
    const Target press = press_;
    const Target drag = drag_;
    const bool wasDragging = dragging_;
    // State is cleared before the handlers are called, so their events have `dragging` false and
    // no hit node, even for OnEndDrag.
    pressed_ = false;
    dragging_ = false;
    clickEligible_ = false;
    // The press is over: whoever took the down hears the up (a button stops showing its press),
    // but nothing is clicked.
    if (PointerHandler* h = press.Get())
        if (h->HandledPointerEvents() & kPointerUp) h->OnPointerUp(MakeEvent(nullptr));
    if (wasDragging)
        if (PointerHandler* d = drag.Get())
            if (d->HandledPointerEvents() & kEndDrag) d->OnEndDrag(MakeEvent(nullptr));
    press_ = click_ = drag_ = Target{};
    pressNode_.Reset();
}

}  // namespace engine
