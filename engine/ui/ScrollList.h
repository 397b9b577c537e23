#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/input/PointerHandler.h"

namespace engine {

// A recycling list. The node's rectangle is the viewport; its child named `itemTemplate` is the
// item template (kept hidden). The list shows `Count()` items, one after another from the top
// (vertical) or the left (horizontal), `spacing` apart, `padding` from the edges; only the items
// that are at least partly inside the viewport exist, and an item leaving it is reused for one
// coming in: `fill(index, itemNode)` is called whenever an item node is given an index. Dragging
// scrolls the list, which keeps gliding after release and slows down; the scroll position is
// always clamped to the content. Items are hit by the pointer only inside the viewport.
class ScrollList : public Component, public PointerHandler {
  public:
    enum class Direction { Vertical, Horizontal };
    using Fill = std::function<void(int index, Node& item)>;

    ScrollList() : Component(ComponentKind::ScrollList) {}
    std::string_view TypeName() const override { return "ScrollList"; }
    std::unique_ptr<Component> Clone() const override;

    Direction direction = Direction::Vertical;
    std::string itemTemplate = "item";
    float spacing = 0;
    float padding = 0;
    // Fraction of the glide speed kept after one second (0 stops at once, 1 never slows).
    float decelerationRate = 0.135f;
    bool inertia = true;

    void SetFill(Fill fill) { fill_ = std::move(fill); }
    // Sets the number of items and fills every visible item again.
    void SetCount(int count);
    int Count() const { return count_; }
    // Fills every visible item again (the data behind them changed).
    void Refresh();

    // Scrolls so that item `index` starts at the top (left) edge, as far as the content allows.
    void ScrollTo(int index);
    // Distance scrolled from the start, 0..MaxScroll().
    float ScrollPosition() const { return scroll_; }
    void SetScrollPosition(float position);
    float MaxScroll() const;
    float Velocity() const { return velocity_; }

    // The node showing item `index`; nullptr when that item is not visible.
    Node* ItemNode(int index) const;
    // Item nodes made so far (visible or waiting for reuse).
    size_t PooledItemCount() const { return items_.size(); }
    // Indices of the items visible now, lowest first.
    void VisibleRange(int* first, int* last) const;

    uint32_t HandledPointerEvents() const override {
        return kBeginDrag | kDrag | kEndDrag | kPointerDown;
    }
    void OnPointerDown(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void OnActiveChanged(bool active) override;

    // Glides after a drag; the frame loop calls it for every active list.
    void Step(float dt);
    static void StepAll(float scaledDt, float unscaledDt);

  private:
    struct Item {
        NodeRef node;
        int index = -1;  // -1: waiting for reuse
    };
    Node* Template() const;
    float ItemExtent() const;  // item size along the scroll axis
    float ViewportExtent() const;
    float AxisDelta(Vec2 worldDelta) const;
    void Layout(bool refill);
    void Place(Node& item, int index) const;

    Fill fill_;
    int count_ = 0;
    float scroll_ = 0;
    float velocity_ = 0;  // units per second along the scroll position
    bool dragging_ = false;
    float dragVelocity_ = 0;
    float pendingDrag_ = 0;  // drag movement since the last Step
    bool laying_ = false;    // inside Layout (a fill callback may ask for another)
    bool relayout_ = false;
    bool refillAgain_ = false;
    std::vector<Item> items_;
};

template <>
struct ComponentKindOf<ScrollList> {
    static constexpr ComponentKind value = ComponentKind::ScrollList;
};

}  // namespace engine
