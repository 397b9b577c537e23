/*
 * Breaks the engine's preconditions on purpose and checks how it reacts. A failed internal
 * assertion must end the process in builds that have assertions, and must not even evaluate its
 * condition in the others. A caller's mistake is milder: the call is refused, one message is
 * logged and the node tree stays as it was. The second part is driven by a table whose rows pair a
 * faulty call with the text it must log. Each row gets fresh nodes, and the tree is compared as
 * text before and after the call.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Assert.h"
#include "engine/core/Node.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "support/LogCapture.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

TEST(EngineAssert, StopsTheProgramWhereAssertionsAreOnAndCostsNothingElsewhere) {
    int evaluated = 0;
    auto broken = [&] {
        ++evaluated;
        return false;
    };
    if constexpr (kAssertionsOn) {
        // The threadsafe style runs the test binary afresh for the dying child, so threads already
        // running here cannot upset it. The child's increment of the counter is never seen in this
        // process.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(ENGINE_ASSERT(broken(), "a fact the engine keeps"),
                     "engine invariant broken at .*contract_test.cpp:[0-9]+: a fact the engine "
                     "keeps \\(broken\\(\\)\\)");
    } else {
        ENGINE_ASSERT(broken(), "a fact the engine keeps");
        EXPECT_EQ(evaluated, 0);
    }
}

// The tree as text, "name[components](children)", to show that a refused call changed nothing.
std::string Describe(const Node& n) {
    // A node "a" with one component and a child "a1" that holds an empty "a2" reads
    // a[1](a1[0](a2[0])). Only the number of components shows, not their types.
    std::string s = n.Name() + "[" + std::to_string(n.ComponentCount()) + "]";
    if (n.ChildCount() == 0) return s;
    s += "(";
    for (size_t i = 0; i < n.ChildCount(); ++i) s += (i ? "," : "") + Describe(*n.Child(i));
    return s + ")";
}

class ContractTest : public test::SceneFixture {};

TEST_F(ContractTest, ABrokenContractIsLoggedOnceAndChangesNothing) {
    struct Case {
        const char* call;
        std::function<void(App&, Node& a, Node& b)> breakIt;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"AddChild of nothing", [](App&, Node& a, Node&) { a.AddChild(nullptr); },
         "Node::AddChild under \"a\": no node given"},
        {"SetParent to nothing", [](App&, Node& a, Node&) { a.SetParent(nullptr); },
         "Node::SetParent(\"a\"): no parent given"},
        {"SetParent under its own descendant",
         [](App&, Node& a, Node&) { a.SetParent(a.Find("a1/a2")); },
         "\"a\" cannot move under its own descendant \"a2\""},
        {"AttachComponent of nothing", [](App&, Node& a, Node&) { a.AttachComponent(nullptr); },
         "Node::AttachComponent on \"a\": no component given"},
        {"RemoveComponent of another node's",
         [](App&, Node& a, Node& b) { a.RemoveComponent(b.GetComponent<Image>()); },
         "the component is not one of \"a\"'s"},
        {"Append to a tween that is not a sequence",
         [](App& app, Node& a, Node&) {
             app.Tweens().MoveX(a, 10, 1).Append(app.Tweens().MoveY(a, 10, 1));
         },
         "only a sequence takes other tweens"},
        {"Append a tween that is in a sequence already",
         [](App& app, Node& a, Node&) {
             Tween move = app.Tweens().MoveX(a, 10, 1);
             // The temporary sequence handle goes away at once, yet the tween must still count as
             // taken when the second sequence asks for it.
             app.Tweens().Sequence().Append(move);
             app.Tweens().Sequence().Append(move);
         },
         "the tween is in a sequence already"},
        {"AppendCallback to a running sequence",
         [](App& app, Node& a, Node&) {
             // The interval of 1 outlasts the single step of 1/60, so the sequence has started but
             // not ended when the callback is appended.
             Tween seq = app.Tweens().Sequence().AppendInterval(1);
             app.Step(1.0f / 60);
             seq.AppendCallback([] {});
         },
         "the sequence has started already"},
        {"SetCount of a list without its item",
         [](App&, Node& a, Node&) { a.GetComponent<ScrollList>()->SetCount(3); },
         "ScrollList on \"a\": 3 items asked for, but no child \"item\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        Node* a = root().CreateChild("a");
        a->AddComponent<ScrollList>();  // without the child it copies its items from
        a->CreateChild("a1")->CreateChild("a2");
        // The RemoveComponent case needs an Image on this node; without one it would pass null and
        // test a different mistake.
        Node* b = Box(root(), "b", {0, 0});
        const std::string before = Describe(root());
        // Capture starts after the nodes are built, so it covers the faulty call alone.
        test::LogCapture log;
        c.breakIt(app(), *a, *b);
        EXPECT_EQ(log.Count({c.logged}), 1u) << (log.lines().empty() ? "" : log.lines().back());
        EXPECT_EQ(Describe(root()), before);
        a->Destroy();
        b->Destroy();
        // Destroy only queues a node, so a frame runs before the next case creates "a" and "b"
        // again.
        Frames(1);
    }
}

}  // namespace
}  // namespace engine
