/*
 * Runs buttons, toggles and scroll lists in a live scene with injected pointer and focus input,
 * then checks both what their callbacks reported and how their nodes look. Widgets are hit by
 * position: y grows upward and a box is placed by its centre, so a tap has to fall within the box
 * built for it. Results of input are checked after frames have run. The scroll list tests share
 * one fixture, whose item height and spacing give the pixel values they expect.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

class WidgetTest : public test::SceneFixture {};

TEST_F(WidgetTest, ButtonClicksWhenInteractableAndShowsItsPress) {
    Node* node = Box(root(), "okBtn", {0, 0}, {200, 80});
    auto* button = node->AddComponent<Button>();
    int clicks = 0, other = 0;
    button->onClick.Add({&clicks}, [&] { ++clicks; });
    button->onClick.Add({&other}, [&] { ++other; });

    app().InjectPointerDown({0, 0});
    Frames(10);
    EXPECT_TRUE(button->IsPressed());
    EXPECT_NEAR(node->Scale().x, button->pressedScale, 1e-4);
    app().InjectPointerUp({0, 0});
    Frames(10);
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(node->Scale().x, 1);

    button->onClick.Remove({&other});
    button->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(node->Scale().x, 1);  // no press shown either

    button->interactable = true;
    // The group sits on the button's own node here; switching it off blocks clicks while the
    // button's own flag stays true.
    node->AddComponent<CanvasGroup>()->interactable = false;
    Tap({0, 0});
    EXPECT_EQ(clicks, 1);
    node->GetComponent<CanvasGroup>()->interactable = true;
    Tap({0, 0});
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(other, 1);
}

TEST_F(WidgetTest, QuickTapsLeaveTheButtonAtItsRestScale) {
    // Each tap presses while the previous release is still scaling the button back.
    Node* node = Box(root(), "okBtn", {0, 0}, {200, 80});
    // A rest scale other than 1 shows that the button returns to the scale its node had, not to a
    // fixed 1. If a press took the half-restored scale as the rest scale, five quick taps would
    // leave the node off 1.5.
    node->SetScale(1.5f);
    auto* button = node->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add({&clicks}, [&] { ++clicks; });
    for (int i = 0; i < 5; ++i) Tap({0, 0});
    Frames(30);
    EXPECT_EQ(clicks, 5);
    EXPECT_FLOAT_EQ(node->Scale().x, 1.5f);
    EXPECT_FLOAT_EQ(node->Scale().y, 1.5f);
}

TEST_F(WidgetTest, LosingFocusMidPressReleasesTheButtonWithoutAClick) {
    Node* node = Box(root(), "okBtn", {0, 0}, {200, 80});
    auto* button = node->AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add({&clicks}, [&] { ++clicks; });
    app().InjectPointerDown({0, 0});
    Frames(10);
    ASSERT_TRUE(button->IsPressed());
    app().InjectFocus(false);
    Frames(10);
    EXPECT_FALSE(button->IsPressed());
    EXPECT_FLOAT_EQ(node->Scale().x, 1);
    app().InjectFocus(true);
    // The up event arrives after focus is back, but the press was dropped with the focus, so it
    // must not count as a click.
    app().InjectPointerUp({0, 0});
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetTest, TogglesOfAGroupAreExclusive) {
    Node* bar = root().CreateChild("bar");
    std::vector<Toggle*> toggles;
    std::vector<std::string> changes;
    for (int i = 0; i < 3; ++i) {
        // The tabs are centred at x = -200, 0 and 200, so the tap at {200, 0} below lands on index
        // 2.
        Node* n = Box(*bar, "tab" + std::to_string(i), {-200.0f + 200 * i, 0});
        n->CreateChild("checkmark");
        auto* t = n->AddComponent<Toggle>();
        t->group = "tabs";
        t->onValueChanged.Add({t}, [&changes, i](bool on) {
            changes.push_back(std::to_string(i) + (on ? "+" : "-"));
        });
        toggles.push_back(t);
    }
    Node* loner = Box(root(), "sound", {0, 300});
    auto* sound = loner->AddComponent<Toggle>();

    toggles[0]->SetIsOn(true);
    Tap({200, 0});
    // The order is part of the check: the old choice reports off before the new one reports on.
    EXPECT_EQ(changes, (std::vector<std::string>{"0+", "0-", "2+"}));
    EXPECT_FALSE(toggles[0]->IsOn());
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_FALSE(bar->Find("tab0/checkmark")->ActiveSelf());
    EXPECT_TRUE(bar->Find("tab2/checkmark")->ActiveSelf());
    Tap({200, 0});  // the chosen one stays chosen
    EXPECT_TRUE(toggles[2]->IsOn());
    EXPECT_EQ(changes.size(), 3u);

    // Without a group a tap flips it both ways.
    Tap({0, 300});
    EXPECT_TRUE(sound->IsOn());
    Tap({0, 300});
    EXPECT_FALSE(sound->IsOn());
}

class ScrollListTest : public test::SceneFixture {
  protected:
    // A 400-high viewport of 100-high items, 10 apart.
    void SetUp() override {
        listNode = Box(root(), "list", {0, 0}, {300, 400});
        Node* item = listNode->CreateChild("item");
        item->SetSize({280, 100});
        item->AddComponent<Image>()->drawWhenEmpty = true;
        list = listNode->AddComponent<ScrollList>();
        list->spacing = 10;
        list->SetFill([this](int index, Node& n) {
            n.SetName("row" + std::to_string(index));
            ++fills;
        });
    }
    // Counts active direct children, so the hidden template and any pooled nodes switched off are
    // left out.
    int VisibleItems() const {
        int n = 0;
        for (size_t i = 0; i < listNode->ChildCount(); ++i)
            if (listNode->Child(i)->ActiveSelf()) ++n;
        return n;
    }
    Node* listNode = nullptr;
    ScrollList* list = nullptr;
    int fills = 0;
};

TEST_F(ScrollListTest, OnlyVisibleItemsExistAndAreReused) {
    list->SetCount(100);
    int first = 0, last = 0;
    list->VisibleRange(&first, &last);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 3);  // 0..100, 110..210, 220..320, 330..430 (partly)
    EXPECT_EQ(VisibleItems(), 4);
    EXPECT_FALSE(listNode->ChildNamed("item")->ActiveSelf());  // the template stays hidden
    // Item 0's top edge sits at the viewport's top edge.
    EXPECT_FLOAT_EQ(list->ItemNode(0)->Position().y, 200 - 50);

    const size_t made = list->PooledItemCount();
    // Steps of 97 stay under the 110 from one item to the next, so at most one new index comes in
    // per step. The first step shows 97..497, which touches items 0 (0..100) to 4 (440..540): five
    // nodes instead of four, hence the one extra allowed below.
    for (int step = 1; step <= 60; ++step) {
        list->SetScrollPosition(step * 97.0f);
        // Every visible node shows the item of its place: it was filled when it got the index.
        list->VisibleRange(&first, &last);
        for (int i = first; i <= last; ++i) {
            ASSERT_NE(list->ItemNode(i), nullptr);
            EXPECT_EQ(list->ItemNode(i)->Name(), "row" + std::to_string(i));
        }
    }
    EXPECT_LE(list->PooledItemCount(), made + 1);  // recycled, not multiplied
    EXPECT_LT(fills, 4 + 60 * 2);                  // each step fills only the items coming in

    // Item 50 starts at 50 * 110 = 5500 and item 49 ends at 5490, so 50 is the first in view, with
    // its centre at 200 - 50 = 150.
    list->ScrollTo(50);
    list->VisibleRange(&first, &last);
    EXPECT_EQ(first, 50);
    ASSERT_NE(list->ItemNode(50), nullptr);
    EXPECT_EQ(list->ItemNode(50)->Name(), "row50");
    EXPECT_FLOAT_EQ(list->ItemNode(50)->Position().y, 150);

    list->ScrollTo(1000);  // clamped to the end of the content
    EXPECT_FLOAT_EQ(list->ScrollPosition(), list->MaxScroll());
    list->VisibleRange(&first, &last);
    EXPECT_EQ(last, 99);
    EXPECT_NEAR(list->MaxScroll(), 100 * 100 + 99 * 10 - 400, 1e-3);

    // Two items take 210, less than the 400 viewport, so nothing can scroll and the position falls
    // back from 10590 to 0.
    list->SetCount(2);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
    EXPECT_EQ(VisibleItems(), 2);
}

TEST_F(ScrollListTest, DraggingScrollsWithInertiaAndStaysClamped) {
    list->SetCount(50);
    app().InjectPointerDown({0, -150});
    Frames(1);
    for (int i = 1; i <= 6; ++i) {
        // Six moves of 50 pull the pointer up by 300. A frame after each spreads the drag over
        // time, so the release has a speed to glide on with.
        app().InjectPointerMove({0, -150.0f + 50 * i});
        Frames(1);
    }
    EXPECT_NEAR(list->ScrollPosition(), 300, 1e-3);  // the content follows the pointer
    app().InjectPointerUp({0, 150});
    Frames(1);
    const float released = list->ScrollPosition();
    EXPECT_GT(list->Velocity(), 0);
    Frames(300);
    EXPECT_GT(list->ScrollPosition(), released);  // glided on
    EXPECT_FLOAT_EQ(list->Velocity(), 0);         // and came to rest

    for (int i = 0; i < 6; ++i) Drag({0, 150}, {0, -150}, 3);
    Frames(300);
    EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
}

TEST_F(ScrollListTest, ItemsAreHitOnlyInsideTheViewport) {
    list->SetCount(10);
    // Item 3 covers y -130..-230; the viewport ends at -200. Behind the list lies `below`.
    Node* below = Box(root(), "below", {0, -260}, {300, 100});
    below->SetAsFirstSibling();
    EXPECT_EQ(app().Input().Raycast({0, -150}), list->ItemNode(3));
    // At y -215 the point lies in both item 3 and `below` (-210..-310). The list is in front, so
    // item 3 would win if hits were not cut off at the viewport's edge.
    EXPECT_EQ(app().Input().Raycast({0, -215}), below);
}

}  // namespace
}  // namespace engine
