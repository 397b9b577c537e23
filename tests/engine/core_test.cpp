#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Hooks.h"
#include "engine/core/Node.h"

namespace engine {
namespace {

// Writes its lifecycle calls into a shared log as "<node>.<call>".
class Recorder : public Behaviour {
  public:
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* what) { log_->push_back(GetNode()->Name() + "." + what); }
    std::vector<std::string>* log_;
};

TEST(NodeTree, PathsAndSiblingOrder) {
    Node root("root");
    Node* ui = root.CreateChild("UICanvas");
    Node* panel = ui->CreateChild("LoginPanel");
    Node* ok = panel->CreateChild("baseUI")->CreateChild("okBtn");
    Node* a = ui->CreateChild("a");
    Node* b = ui->CreateChild("b");

    EXPECT_EQ(root.Find("UICanvas/LoginPanel/baseUI/okBtn"), ok);
    EXPECT_EQ(panel->Find("baseUI/okBtn"), ok);
    EXPECT_EQ(root.Find("UICanvas/LoginPanel/missing"), nullptr);
    EXPECT_EQ(root.FindDeep("okBtn"), ok);
    EXPECT_EQ(ok->Path(), "UICanvas/LoginPanel/baseUI/okBtn");

    EXPECT_EQ(panel->SiblingIndex(), 0);
    panel->SetAsLastSibling();
    EXPECT_EQ(ui->Child(0), a);
    EXPECT_EQ(ui->Child(1), b);
    EXPECT_EQ(ui->Child(2), panel);
    b->SetSiblingIndex(-5);  // clamped
    EXPECT_EQ(ui->Child(0), b);
    a->SetSiblingIndex(99);
    EXPECT_EQ(ui->Child(2), a);

    // Reparenting keeps the node and refuses cycles.
    b->SetParent(panel);
    EXPECT_EQ(b->Parent(), panel);
    ui->SetParent(b);
    EXPECT_EQ(ui->Parent(), &root);
}

TEST(NodeTree, ActivityFollowsParentsWithLifecycleOrder) {
    std::vector<std::string> log;
    Node root("root");
    Node* parent = root.CreateChild("parent");
    Node* child = parent->CreateChild("child");
    parent->AddComponent<Recorder>(&log);
    child->AddComponent<Recorder>(&log);
    EXPECT_EQ(log, (std::vector<std::string>{"parent.Awake", "parent.OnEnable", "child.Awake",
                                             "child.OnEnable"}));

    log.clear();
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_TRUE(child->ActiveSelf());
    // Children are told before their parent when a subtree goes inactive.
    EXPECT_EQ(log, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable"}));

    log.clear();
    child->SetActive(false);
    parent->SetActive(true);
    EXPECT_FALSE(child->ActiveInHierarchy());  // still hidden by itself
    child->SetActive(true);
    // Awake ran once only; enabling goes parent first.
    EXPECT_EQ(log, (std::vector<std::string>{"parent.OnEnable", "child.OnEnable"}));

    // A component added under an inactive parent waits for its first activation to wake up.
    log.clear();
    parent->SetActive(false);
    Node* late = parent->CreateChild("late");
    late->AddComponent<Recorder>(&log);
    EXPECT_EQ(log, (std::vector<std::string>{"child.OnDisable", "parent.OnDisable"}));
    parent->SetActive(true);
    EXPECT_EQ(log.back(), "late.OnEnable");
    EXPECT_EQ(log[log.size() - 2], "late.Awake");
}

TEST(NodeTree, DestroyIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> log;
    Node root("root");
    Node* doomed = root.CreateChild("doomed");
    Node* inner = doomed->CreateChild("inner");
    doomed->AddComponent<Recorder>(&log);
    inner->AddComponent<Recorder>(&log);
    const NodeRef ref = doomed->Ref();
    const NodeRef innerRef = inner->Ref();
    log.clear();

    doomed->Destroy();
    inner->Destroy();  // destroying a descendant too must not free it twice
    doomed->Destroy();
    // Still in the tree (and reachable by pointer) until the flush, but inactive at once.
    EXPECT_EQ(root.Find("doomed"), doomed);
    EXPECT_TRUE(doomed->IsDestroyed());
    EXPECT_FALSE(inner->ActiveInHierarchy());
    EXPECT_EQ(log, (std::vector<std::string>{"inner.OnDisable", "doomed.OnDisable"}));

    Node::FlushDestroyed();
    EXPECT_EQ(root.Find("doomed"), nullptr);
    EXPECT_EQ(root.ChildCount(), 0u);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(innerRef);
    EXPECT_EQ(log.size(), 4u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "inner.OnDestroy"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "doomed.OnDestroy"), 1);
}

// Frees another node from its OnDestroy, as a script tidying up its helpers might.
class FreesOnDestroy : public Behaviour {
  public:
    Node* other = nullptr;
    void OnDestroy() override {
        if (other != nullptr) other->Detach().reset();
    }
};

TEST(NodeTree, OnDestroyMayFreeOrDestroyOtherNodesOfTheSameFlush) {
    Node root("root");
    Node* first = root.CreateChild("first");
    Node* second = root.CreateChild("second");
    Node* third = root.CreateChild("third");
    first->AddComponent<FreesOnDestroy>()->other = second;
    second->AddComponent<FreesOnDestroy>();
    // A node destroyed from an OnDestroy goes in the same flush.
    struct DestroysLater : Behaviour {
        Node* other = nullptr;
        void OnDestroy() override { other->Destroy(); }
    };
    second->GetComponent<FreesOnDestroy>()->other = nullptr;
    first->AddComponent<DestroysLater>()->other = third;
    first->Destroy();
    second->Destroy();  // queued too, but freed by first's OnDestroy before its turn
    Node::FlushDestroyed();
    EXPECT_EQ(root.ChildCount(), 0u);
}

TEST(NodeTree, WorldPositionRoundTripsAndAFlatParentKeepsItsChildInPlace) {
    Node root("root");
    Node* parent = root.CreateChild("parent");
    parent->SetPosition({40, -20});
    parent->SetRotation(30);
    parent->SetScale({2, 0.5f});
    Node* child = parent->CreateChild("child");
    child->SetWorldPosition({100, 100});
    EXPECT_NEAR(child->WorldPosition().x, 100, 1e-3);
    EXPECT_NEAR(child->WorldPosition().y, 100, 1e-3);

    for (const Vec2 flat : {Vec2{0, 0}, Vec2{0, 1}}) {
        parent->SetScale(flat);
        const Vec2 before = child->Position();
        child->SetWorldPosition({-300, 250});
        EXPECT_EQ(child->Position(), before);
    }
}

TEST(HookList, ChangesDuringARunFollowSnapshotRules) {
    HookList<> hooks;
    std::vector<std::string> calls;
    int a = 0, b = 0, c = 0;
    hooks.Add({&a}, [&] {
        calls.push_back("a");
        hooks.Remove({&b});                              // removed before its turn: skipped
        hooks.Add({&c}, [&] { calls.push_back("c"); });  // added now: next run
    });
    hooks.Add({&b}, [&] { calls.push_back("b"); });
    hooks.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    calls.clear();
    hooks.Remove({&a});
    hooks.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));

    // Removing takes out the last entry with the key; duplicates are allowed.
    HookList<int> counted;
    int sum = 0;
    counted.Add({&sum, 1}, [&](int v) { sum += v; });
    counted.Add({&sum, 1}, [&](int v) { sum += 10 * v; });
    EXPECT_TRUE(counted.Remove({&sum, 1}));
    counted.Invoke(2);
    EXPECT_EQ(sum, 2);
    EXPECT_TRUE(counted.Remove({&sum, 1}));
    EXPECT_FALSE(counted.Remove({&sum, 1}));
    EXPECT_TRUE(counted.Empty());
}

TEST(HookList, InvokeOnceRunsEachEntryOnceEvenWhenItAddsItselfAgain) {
    HookList<> next;
    int runs = 0;
    std::function<void()> again = [&] {
        ++runs;
        next.Add({&runs}, again);
    };
    next.Add({&runs}, again);
    for (int frame = 1; frame <= 3; ++frame) {
        next.InvokeOnce();
        EXPECT_EQ(runs, frame);
        EXPECT_EQ(next.Size(), 1u);
    }
}

}  // namespace
}  // namespace engine
