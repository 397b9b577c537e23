#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

// Records the pointer notices it takes as "<node>.<notice>".
class Probe : public Component, public PointerHandler {
  public:
    // The log belongs to the test, and several probes share it, which keeps the order of notices
    // across nodes.
    Probe(std::vector<std::string>* log, uint32_t mask) : log_(log), mask_(mask) {}
    std::string_view TypeName() const override { return "Probe"; }
    std::unique_ptr<Component> Clone() const override { return nullptr; }
    // Only the kinds in the mask are claimed; the others are left for an ancestor to take.
    uint32_t HandledPointerEvents() const override { return mask_; }

    void OnPointerDown(const PointerEvent&) override { Note("down"); }
    void OnPointerUp(const PointerEvent&) override { Note("up"); }
    void OnPointerClick(const PointerEvent&) override { Note("click"); }
    void OnBeginDrag(const PointerEvent&) override { Note("begin"); }
    void OnDrag(const PointerEvent&) override { Note("drag"); }
    void OnEndDrag(const PointerEvent&) override { Note("end"); }
    void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
    void OnPointerExit(const PointerEvent&) override { Note("exit"); }

  private:
    void Note(const char* what) { log_->push_back(GetNode()->Name() + "." + what); }
    std::vector<std::string>* log_;
    uint32_t mask_;
};

constexpr uint32_t kTapKinds = kPointerDown | kPointerUp | kPointerClick;
constexpr uint32_t kDragKinds = kBeginDrag | kDrag | kEndDrag;

class InputTest : public test::SceneFixture {
  protected:
    std::vector<std::string> log;
};

// Each point is chosen to lie in certain boxes only. {50, 0} is in "under" and "over", and the
// later sibling wins; {120, 100} is still in "under" (-150 to 150) but outside "over" (0 to 100
// across).
TEST_F(InputTest, RaycastFollowsDrawOrder) {
    Node* under = Box(root(), "under", {0, 0}, {300, 300});
    Node* over = Box(root(), "over", {50, 0}, {100, 100});    // later sibling: drawn on top
    Node* child = Box(*under, "child", {-100, 0}, {80, 80});  // above its parent
    Node* hidden = Box(root(), "hidden", {-100, 0}, {80, 80});
    // It covers the same spot as "child" and comes later, so it would win at {-100, 0} if inactive
    // nodes were counted.
    hidden->SetActive(false);
    Node* rotated = Box(root(), "rotated", {0, 300}, {200, 20});
    rotated->SetRotation(90);  // now tall and thin

    EXPECT_EQ(app().Input().Raycast({50, 0}), over);
    EXPECT_EQ(app().Input().Raycast({-100, 0}), child);
    EXPECT_EQ(app().Input().Raycast({120, 100}), under);
    EXPECT_EQ(app().Input().Raycast({500, 500}), nullptr);
    // Turned by 90 degrees, the 200 × 20 box spans y 200 to 400 and x -10 to 10. So {0, 380} hits,
    // while {60, 300}, inside the unturned box, misses.
    EXPECT_EQ(app().Input().Raycast({0, 380}), rotated);
    EXPECT_EQ(app().Input().Raycast({60, 300}), nullptr);

    // A picture that does not take taps lets them through to what lies below.
    over->GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(app().Input().Raycast({50, 0}), under);
    // Moving the later sibling to the back changes who is on top.
    over->GetComponent<Image>()->raycastTarget = true;
    over->SetAsFirstSibling();
    EXPECT_EQ(app().Input().Raycast({50, 0}), under);
}

TEST_F(InputTest, ANodeScaledToNothingTakesNoTaps) {
    // A popup at the first frame of its grow-in covers nothing yet, children included.
    Node* under = Box(root(), "under", {0, 0}, {600, 300});
    Node* popup = Box(root(), "popup", {200, 0}, {600, 600});
    Node* inner = Box(*popup, "inner", {0, 0}, {100, 100});
    // A zero on one axis is enough to leave no area, so both mixed scales are tried besides the
    // plain zero.
    for (const Vec2 scale : {Vec2{0, 0}, Vec2{0, 1}, Vec2{1, 0}}) {
        popup->SetScale(scale);
        EXPECT_EQ(app().Input().Raycast({0, 0}), under);
        EXPECT_EQ(app().Input().Raycast({200, 0}), under);
    }
    popup->SetScale(1);
    // At full size the same point reaches the child, so it was the scale alone that let the taps
    // through.
    EXPECT_EQ(app().Input().Raycast({200, 0}), inner);
}

TEST_F(InputTest, AlphaThresholdLetsClearPixelsThrough) {
    // Resources is shared by the whole program, so the roots are put back at the end for the tests
    // that follow.
    const auto saved = Resources::Instance().Roots();
    Resources::Instance().SetRoots({std::string(BRASSMOOR_TEST_DATA) + "/engine/assets"});
    Node* back = Box(root(), "back", {0, 0}, {400, 400});
    Node* halves = Box(root(), "halves", {0, 0}, {200, 100});
    auto* img = halves->GetComponent<Image>();
    img->picture = "Texture/test/halves";  // left half opaque, right half clear

    EXPECT_EQ(app().Input().Raycast({50, 0}), halves);  // without a threshold: the whole rect
    img->alphaHitThreshold = 0.1f;
    // Alpha is 1 on the left, above the threshold of 0.1, and 0 on the right, where the point
    // falls through to the node behind.
    EXPECT_EQ(app().Input().Raycast({-50, 0}), halves);
    EXPECT_EQ(app().Input().Raycast({50, 0}), back);
    Resources::Instance().SetRoots(saved);
}

TEST_F(InputTest, CanvasGroupsBlockRaycastsOrHandlers) {
    Node* back = Box(root(), "back", {0, 0}, {400, 400});
    back->AddComponent<Probe>(&log, kTapKinds);
    Node* panel = root().CreateChild("panel");
    Node* front = Box(*panel, "front", {0, 0}, {100, 100});
    front->AddComponent<Probe>(&log, kTapKinds);
    // The group sits on a node without a picture; its flags act on what lies below it in the tree.
    auto* group = panel->AddComponent<CanvasGroup>();

    group->blocksRaycasts = false;  // the panel is see-through to the pointer
    EXPECT_EQ(app().Input().Raycast({0, 0}), back);
    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"back.down", "back.up", "back.click"}));

    log.clear();
    group->blocksRaycasts = true;
    group->interactable = false;  // hit, but nothing inside reacts; nothing behind either
    EXPECT_EQ(app().Input().Raycast({0, 0}), front);
    Tap({0, 0});
    // The box behind could handle the tap but hears nothing, because the front one still takes the
    // hit.
    EXPECT_TRUE(log.empty());

    group->interactable = true;
    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"front.down", "front.up", "front.click"}));
}

// Each kind of notice looks for its own handler, starting at the node that was hit. The icon
// handles nothing, the item takes the click, and the list, one level further up, takes the drag.
TEST_F(InputTest, NoticesGoToTheNearestAncestorThatHandlesThem) {
    Node* list = Box(root(), "list", {0, 0}, {400, 400});
    list->AddComponent<Probe>(&log, kDragKinds);
    Node* item = Box(*list, "item", {0, 0}, {200, 100});
    item->AddComponent<Probe>(&log, kPointerClick);
    Node* icon = Box(*item, "icon", {0, 0}, {40, 40});  // hit, but handles nothing itself

    EXPECT_EQ(app().Input().Raycast({0, 0}), icon);
    Tap({0, 0});
    EXPECT_EQ(log, (std::vector<std::string>{"item.click"}));

    // A drag goes to the list; the item's click is cancelled by it.
    log.clear();
    Drag({0, 0}, {0, 100});
    // At least a begin, one drag and an end.
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log.front(), "list.begin");
    EXPECT_EQ(log.back(), "list.end");
    EXPECT_EQ(std::count(log.begin(), log.end(), "item.click"), 0);
}

TEST_F(InputTest, MovesUnderTheDragThresholdStillClick) {
    Node* target = Box(root(), "target", {0, 0}, {300, 300});
    target->AddComponent<Probe>(&log, kTapKinds | kDragKinds);
    app().Input().SetDragThreshold(4);  // pixels; here one pixel is one unit

    struct Case {
        float move;
        bool click;
    };
    // The threshold itself already counts as a drag: 3.9 pixels still click, 4.0 do not. Each case
    // gives either one click or one begin with its end, not both.
    for (const Case c :
         {Case{3.0f, true}, Case{3.9f, true}, Case{4.0f, false}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.move);
        log.clear();
        Drag({0, 0}, {c.move, 0}, 3);
        const bool clicked = std::count(log.begin(), log.end(), "target.click") == 1;
        const bool dragged = std::count(log.begin(), log.end(), "target.begin") == 1;
        EXPECT_EQ(clicked, c.click);
        EXPECT_EQ(dragged, !c.click);
        EXPECT_EQ(std::count(log.begin(), log.end(), "target.end"), c.click ? 0 : 1);
        EXPECT_EQ(log.front(), "target.down");
    }

    // The threshold is in pixels: on a screen of two pixels per unit, 3 units are 6 pixels.
    auto& platform = static_cast<HeadlessPlatform&>(app().GetPlatform());
    // The cast relies on the fixture running on a HeadlessPlatform.
    platform.Resize({1440, 2560});
    Frames(1);
    log.clear();
    Drag({0, 0}, {3, 0}, 3);
    // The same 3 units clicked in the first case above, with the threshold unchanged at 4.
    EXPECT_EQ(std::count(log.begin(), log.end(), "target.begin"), 1);
}

TEST_F(InputTest, ClickNeedsTheSameHandlerUnderTheRelease) {
    Node* a = Box(root(), "a", {-200, 0});
    a->AddComponent<Probe>(&log, kTapKinds);
    Node* b = Box(root(), "b", {200, 0});
    b->AddComponent<Probe>(&log, kTapKinds);
    app().Input().SetDragThreshold(1000);  // no drag handler anyway; make it explicit

    app().InjectPointerDown({-200, 0});
    Frames(1);
    // The release lies over "b", which never saw the press, so neither node has both halves of a
    // click.
    app().InjectPointerUp({200, 0});
    Frames(1);
    // Up goes to the one that took the down; no click on either.
    EXPECT_EQ(log, (std::vector<std::string>{"a.down", "a.up"}));
}

TEST_F(InputTest, EnterAndExitFollowThePointer) {
    Node* a = Box(root(), "a", {-200, 0});
    a->AddComponent<Probe>(&log, kPointerEnter | kPointerExit);
    Node* inner = Box(*a, "inner", {0, 0}, {20, 20});
    inner->AddComponent<Probe>(&log, kPointerEnter | kPointerExit);
    Node* b = Box(root(), "b", {200, 0});
    b->AddComponent<Probe>(&log, kPointerEnter | kPointerExit);

    // {-230, 0} is inside "a" but left of "inner", which spans -210 to -190. Four moves are queued
    // before a single frame, and each one still produces its notices. Leaving both nodes at once
    // reports the inner one first.
    app().InjectPointerMove({-230, 0});
    app().InjectPointerMove({-200, 0});  // into the inner node: `a` stays entered
    app().InjectPointerMove({200, 0});
    app().InjectPointerMove({0, 400});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a.enter", "inner.enter", "inner.exit", "a.exit",
                                             "b.enter", "b.exit"}));
}

// Dragged, it follows the pointer with the pressed point kept under it (as a building on the
// board does); records whether the pointer is over it as "<node>.enter" / "<node>.exit".
class Follower : public Component, public PointerHandler {
  public:
    explicit Follower(std::vector<std::string>* log) : log_(log) {}
    std::string_view TypeName() const override { return "Follower"; }
    std::unique_ptr<Component> Clone() const override { return nullptr; }
    uint32_t HandledPointerEvents() const override {
        return kDragKinds | kPointerEnter | kPointerExit;
    }

    void OnBeginDrag(const PointerEvent& e) override {
        offset_ = GetNode()->WorldPosition() - e.pressPosition;
        GetNode()->SetWorldPosition(e.position + offset_);
    }
    void OnDrag(const PointerEvent& e) override {
        GetNode()->SetWorldPosition(e.position + offset_);
    }
    void OnPointerEnter(const PointerEvent&) override {
        log_->push_back(GetNode()->Name() + ".enter");
    }
    void OnPointerExit(const PointerEvent&) override {
        log_->push_back(GetNode()->Name() + ".exit");
    }

  private:
    std::vector<std::string>* log_;
    Vec2 offset_{};
};

TEST_F(InputTest, ANodeDraggedUnderThePointerIsNeverLeft) {
    // Pressed 10 units from its right edge and moved right in steps of 30 (a quick mouse): the
    // pointer is over it after every move, so it never hears that the pointer left.
    Node* piece = Box(root(), "piece", {0, 0});
    piece->AddComponent<Follower>(&log);
    Node* fixed = Box(root(), "fixed", {0, 300});
    fixed->AddComponent<Probe>(&log, kDragKinds | kPointerEnter | kPointerExit);
    app().InjectPointerMove({40, 0});
    Drag({40, 0}, {190, 0}, 5);
    EXPECT_EQ(log, (std::vector<std::string>{"piece.enter"}));
    EXPECT_EQ(piece->WorldPosition().x, 150);

    // What stays in place is left as soon as the pointer is past its edge, drag or not.
    log.clear();
    Drag({40, 300}, {190, 300}, 5);
    EXPECT_EQ(std::count(log.begin(), log.end(), "fixed.exit"), 1) << ::testing::PrintToString(log);
    EXPECT_LT(std::find(log.begin(), log.end(), "fixed.exit"),
              std::find(log.begin(), log.end(), "fixed.end"));
}

TEST_F(InputTest, AHandlerDestroyedDuringAPressIsLeftAlone) {
    Node* target = Box(root(), "target", {0, 0});
    target->AddComponent<Probe>(&log, kTapKinds | kDragKinds);
    app().InjectPointerDown({0, 0});
    Frames(1);
    // Detach() hands over ownership, so the reset frees the node and its probe while the press is
    // still going on. The later move and release must not reach the freed probe, yet the release
    // still has to end the press.
    std::unique_ptr<Node> gone = target->Detach();
    gone.reset();
    app().InjectPointerMove({0, 80});
    app().InjectPointerUp({0, 80});
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"target.down"}));
    EXPECT_FALSE(app().Input().IsPressed());
}

}  // namespace
}  // namespace engine
