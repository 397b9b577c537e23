/*
 * Shows a long list through a few nodes that are moved along one axis and refilled when they take
 * a new index. Setters, drags and Step change scroll_ and then call Layout, which takes the
 * indices in view from VisibleRange, hides nodes that left, and places and fills those coming in.
 * Drags also build up a smoothed speed, which Step turns into a glide after release.
 */
#include "engine/ui/ScrollList.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ActiveList.h"
#include "engine/core/Node.h"
#include "engine/core/Require.h"

namespace engine {

std::unique_ptr<Component> ScrollList::Clone() const {
    auto l = std::make_unique<ScrollList>();
    l->direction = direction;
    l->itemTemplate = itemTemplate;
    l->spacing = spacing;
    l->padding = padding;
    l->decelerationRate = decelerationRate;
    l->inertia = inertia;
    return l;  // the fill callback and the items belong to the code that set them up
}

Node* ScrollList::Template() const {
    Node* node = GetNode();
    return node != nullptr ? node->ChildNamed(itemTemplate) : nullptr;
}

float ScrollList::ItemExtent() const {
    const Node* t = Template();
    if (t == nullptr) return 0;
    return direction == Direction::Vertical ? t->Size().y : t->Size().x;
}

float ScrollList::ViewportExtent() const {
    const Node* n = GetNode();
    if (n == nullptr) return 0;
    return direction == Direction::Vertical ? n->Size().y : n->Size().x;
}

float ScrollList::MaxScroll() const {
    if (count_ <= 0) return 0;
    // Ten items of 100 with spacing 10 and padding 20 make 40 + 1000 + 90 = 1130; a viewport of
    // 500 leaves 630 to scroll.
    const float content = 2 * padding + static_cast<float>(count_) * ItemExtent() +
                          static_cast<float>(count_ - 1) * spacing;
    return std::max(0.0f, content - ViewportExtent());
}

void ScrollList::SetCount(int count) {
    count_ = std::max(0, count);
    scroll_ = std::clamp(scroll_, 0.0f, MaxScroll());
    const Node* node = GetNode();
    if (node != nullptr && count_ > 0 &&
        !Require(Template() != nullptr,
                 "ScrollList on \"{}\": {} items asked for, but no child \"{}\" to copy them from",
                 node->Path(), count_, itemTemplate))
        return;
    Layout(true);
}

void ScrollList::Refresh() {
    Layout(true);
}

void ScrollList::SetScrollPosition(float position) {
    // NaN would pass through std::clamp unchanged and end up in scroll_.
    if (!std::isfinite(position)) return;
    scroll_ = std::clamp(position, 0.0f, MaxScroll());
    Layout(false);
}

void ScrollList::ScrollTo(int index) {
    velocity_ = 0;
    const float stride = ItemExtent() + spacing;
    // Padding is not added, so the item keeps that gap from the edge. An empty list gives index 0.
    SetScrollPosition(static_cast<float>(std::clamp(index, 0, std::max(0, count_ - 1))) * stride);
}

Node* ScrollList::ItemNode(int index) const {
    // Spare entries carry index -1, so a negative index must not match them.
    for (const Item& item : items_)
        if (item.index == index && index >= 0) return item.node.Get();
    return nullptr;
}

void ScrollList::VisibleRange(int* first, int* last) const {
    *first = 0;
    *last = -1;
    const float ext = ItemExtent();
    const float stride = ext + spacing;
    if (count_ <= 0 || ext <= 0 || stride <= 0) return;
    const float view = ViewportExtent();
    // Item i covers [padding + i·stride, padding + i·stride + ext] of the content; it is visible
    // when that overlaps [scroll, scroll + view].
    const int lo = static_cast<int>(std::floor((scroll_ - padding - ext) / stride)) + 1;
    // With ext 100, stride 110, padding 20, view 500 and scroll 250, lo is floor(1.18) + 1 = 2 and
    // hi is ceil(6.64) - 1 = 6. Item 1 ends at 230 and item 7 starts at 790, both outside
    // 250..750. An item that only touches an edge is left out.
    const int hi = static_cast<int>(std::ceil((scroll_ + view - padding) / stride)) - 1;
    *first = std::max(0, lo);
    *last = std::min(count_ - 1, hi);
}

void ScrollList::Place(Node& item, int index) const {
    const Node* node = GetNode();
    const Node* tmpl = Template();
    if (node == nullptr || tmpl == nullptr) return;
    const Vec2 view = node->Size();
    const Vec2 size = item.Size();
    const float stride = ItemExtent() + spacing;
    const float along = padding + static_cast<float>(index) * stride;
    Vec2 pos = tmpl->Position();
    // Positions are measured from the parent's centre plus the item's anchor; the item's pivot
    // sits at its position.
    if (direction == Direction::Vertical) {
        // Y grows upwards, so the content starts at +view.y / 2 and scrolling raises it. With view
        // 500, along 240, size 100 and scroll 250 the centre is 210: the item spans 160..260, its
        // first 10 units above the viewport's top at 250.
        const float centreY = view.y / 2 - along - size.y / 2 + scroll_;
        pos.y = centreY - item.Anchor().y * view.y - (0.5f - item.Pivot().y) * size.y;
    } else {
        const float centreX = -view.x / 2 + along + size.x / 2 - scroll_;
        pos.x = centreX - item.Anchor().x * view.x - (0.5f - item.Pivot().x) * size.x;
    }
    item.SetPosition(pos);
}

void ScrollList::Layout(bool refill) {
    // A fill callback may call SetCount, Refresh or SetScrollPosition while the loop below holds
    // iterators into items_. Such a nested call only leaves a request, and a wish to refill is
    // kept even if a later request lacks it.
    if (laying_) {
        relayout_ = true;
        refillAgain_ = refillAgain_ || refill;
        return;
    }
    Node* node = GetNode();
    Node* tmpl = Template();
    if (node == nullptr || tmpl == nullptr) return;
    laying_ = true;
    tmpl->SetActive(false);

    int first = 0, last = -1;
    VisibleRange(&first, &last);

    // Items the game destroyed are forgotten; items out of view wait for reuse.
    items_.erase(std::remove_if(items_.begin(), items_.end(),
                                [](const Item& i) {
                                    const Node* n = i.node.Get();
                                    return n == nullptr || n->IsDestroyed();
                                }),
                 items_.end());
    // Nodes out of view are released before the loop below looks for spares, so one pass can reuse
    // them.
    for (Item& item : items_) {
        if (item.index >= 0 && (item.index < first || item.index > last)) {
            item.index = -1;
            item.node.Get()->SetActive(false);
        }
    }

    for (int i = first; i <= last; ++i) {
        auto shown = std::find_if(items_.begin(), items_.end(),
                                  [i](const Item& it) { return it.index == i; });
        if (shown != items_.end()) {
            Node& n = *shown->node.Get();
            Place(n, i);
            if (refill && fill_) fill_(i, n);
            continue;
        }
        auto spare =
            std::find_if(items_.begin(), items_.end(), [](const Item& it) { return it.index < 0; });
        if (spare == items_.end()) {
            Node* made = node->AddChild(tmpl->Clone());
            made->SetActive(false);
            items_.push_back({made->Ref(), -1});
            // push_back may reallocate, so the iterator is taken afresh.
            spare = items_.end() - 1;
        }
        // The index is set before the callback runs, so ItemNode(i) already finds this node there.
        // A reused node still shows its former item, hence the fill even when refill is false.
        spare->index = i;
        Node& n = *spare->node.Get();
        Place(n, i);
        n.SetActive(true);
        if (fill_) fill_(i, n);
        // A fill callback may have changed the list; the next pass picks that up.
        if (relayout_) break;
    }
    // Cleared before the recursive call, which would otherwise just queue itself. A callback that
    // requests a layout on every fill would keep this recursing.
    laying_ = false;
    if (relayout_) {
        relayout_ = false;
        const bool again = refillAgain_;
        refillAgain_ = false;
        Layout(again);
    }
}

float ScrollList::AxisDelta(Vec2 worldDelta) const {
    const Node* node = GetNode();
    // Dividing by the scale turns world movement into list units: at scale 2, a horizontal drag of
    // -30 scrolls by +15. Dragging up or left scrolls forward.
    const Vec2 s = node != nullptr ? node->LossyScale() : Vec2{1, 1};
    if (direction == Direction::Vertical) return s.y != 0 ? worldDelta.y / s.y : 0;
    return s.x != 0 ? -worldDelta.x / s.x : 0;
}

void ScrollList::OnPointerDown(const PointerEvent&) {
    velocity_ = 0;
}

void ScrollList::OnBeginDrag(const PointerEvent&) {
    dragging_ = true;
    velocity_ = 0;
    dragVelocity_ = 0;
    pendingDrag_ = 0;
}

void ScrollList::OnDrag(const PointerEvent& e) {
    // Deactivation clears dragging_, so the rest of an interrupted drag is ignored.
    if (!dragging_) return;
    const float d = AxisDelta(e.delta);
    pendingDrag_ += d;
    SetScrollPosition(scroll_ + d);
}

void ScrollList::OnEndDrag(const PointerEvent&) {
    dragging_ = false;
    velocity_ = inertia ? dragVelocity_ : 0;
}

void ScrollList::Step(float dt) {
    if (dt <= 0) return;
    if (dragging_) {
        // Smoothed drag speed, handed to the glide when the pointer lets go.
        const float now = pendingDrag_ / dt;
        // Moving 8 units in 0.016 s gives 500 units per second, of which 16% is blended in: 0
        // becomes 80. Holding still blends towards 0, so a pause before release weakens the glide.
        // The cap at 1 prevents overshoot on long frames.
        dragVelocity_ += (now - dragVelocity_) * std::min(1.0f, dt * 10);
        pendingDrag_ = 0;
    } else if (velocity_ != 0) {
        // The power makes slowing independent of frame rate: two steps of 0.5 s multiply the speed
        // by the same factor as one of 1 s.
        velocity_ *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
        const float before = scroll_;
        scroll_ = std::clamp(scroll_ + velocity_ * dt, 0.0f, MaxScroll());
        if (scroll_ == before || std::abs(velocity_) < 1) velocity_ = 0;  // at an edge, or done
    }
    Layout(false);
}

void ScrollList::StepAll(float, float unscaledDt) {
    ActiveList<ScrollList>::ForEach([unscaledDt](ScrollList& l) { l.Step(unscaledDt); });
}

void ScrollList::OnActiveChanged(bool active) {
    if (active) {
        ActiveList<ScrollList>::Add(this);
        Layout(false);
    } else {
        ActiveList<ScrollList>::Remove(this);
        dragging_ = false;
        velocity_ = 0;
    }
}

}  // namespace engine
