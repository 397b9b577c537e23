#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/TriggerBody.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

// Records the trigger notices of its node as "<node>+<other tag>" and "<node>-<other tag>".
class Listener : public Component, public TriggerListener {
  public:
    explicit Listener(std::vector<std::string>* log) : log_(log) {}
    std::string_view TypeName() const override { return "Listener"; }
    std::unique_ptr<Component> Clone() const override { return nullptr; }
    void OnTriggerEnter(const TriggerContact& c) override { Note('+', c); }
    void OnTriggerExit(const TriggerContact& c) override { Note('-', c); }
    // The partner pointers as they came with each exit, kept because the log cannot show whether
    // one was null.
    std::vector<const TriggerBody*> exitOthers;

  private:
    // "dragged+BUILD" reads as: the node "dragged" has entered a body tagged BUILD.
    void Note(char sign, const TriggerContact& c) {
        log_->push_back(GetNode()->Name() + sign + *c.otherTag);
        if (sign == '-') exitOthers.push_back(c.other);
    }
    std::vector<std::string>* log_;
};

class TriggerTest : public test::SceneFixture {
  protected:
    // The box is 100 × 100 around its position, so at {0, 0} it spans -50 to 50 on both axes.
    Node* Body(std::string name, std::string tag, Vec2 pos) {
        Node* n = root().CreateChild(std::move(name));
        n->SetPosition(pos);
        n->SetSize({100, 100});
        n->AddComponent<TriggerBody>()->tag = std::move(tag);
        n->AddComponent<Listener>(&log);
        return n;
    }
    std::vector<std::string> log;
};

TEST_F(TriggerTest, EnterAndExitFireOnceEachOnBothBodies) {
    Node* dragged = Body("dragged", "BUILD", {-300, 0});
    Body("target", "BUILD", {0, 0});
    Body("bin", "DELETE_BTN", {0, 400});

    Frames(2);
    EXPECT_TRUE(log.empty());

    // Now spans -110 to -10 across and so overlaps the target from -50. Three frames follow, to
    // show that a lasting contact is reported only once.
    dragged->SetPosition({-60, 0});  // overlaps the target
    Frames(3);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"dragged+BUILD", "target+BUILD"}));

    log.clear();
    // Spans y 290 to 390: clear of the target, which ends at 50, and into the bin, which starts at
    // 350.
    dragged->SetPosition({0, 340});  // leaves the target, touches the bin
    Frames(3);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"bin+BUILD", "dragged+DELETE_BTN", "dragged-BUILD",
                                             "target-BUILD"}));
    EXPECT_TRUE(dragged->GetComponent<TriggerBody>()->IsTouchingTag("DELETE_BTN"));

    // Edges that only touch do not overlap.
    log.clear();
    // Its lower edge at 450 meets the bin's upper edge at 450 exactly, which counts as leaving.
    dragged->SetPosition({0, 500});
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"bin-BUILD", "dragged-DELETE_BTN"}));
}

TEST_F(TriggerTest, ScaledAndOffsetRectangles) {
    Node* a = Body("a", "A", {0, 0});
    Node* b = Body("b", "B", {160, 0});
    Frames(1);
    EXPECT_TRUE(log.empty());
    a->SetScale(1.4f);  // 140 wide: reaches x = 70, b starts at 110
    Frames(1);
    EXPECT_TRUE(log.empty());
    // The shift moves the right edge of "a" from 70 to at least 120, past 110, so both bodies
    // report an enter.
    a->GetComponent<TriggerBody>()->offset = {50, 0};
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
    log.clear();
    b->GetComponent<TriggerBody>()->size = Vec2{10, 10};  // now 155..165: out of reach
    Frames(1);
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(TriggerTest, PartnersHearTheExitOfADeactivatedOrDestroyedBody) {
    Node* a = Body("a", "A", {0, 0});
    Node* b = Body("b", "B", {50, 0});
    // "a" overlaps both others, but "b" (0 to 100) and "c" (-100 to 0) only share an edge and have
    // no contact with each other.
    Node* c = Body("c", "C", {-50, 0});
    Frames(1);
    log.clear();

    b->SetActive(false);
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-B"}));  // b is inactive: it hears nothing

    log.clear();
    c->Detach().reset();  // freed between two frames
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-C"}));
    auto* listener = a->GetComponent<Listener>();
    ASSERT_EQ(listener->exitOthers.size(), 2u);
    EXPECT_NE(listener->exitOthers[0], nullptr);  // b still exists, only inactive
    EXPECT_EQ(listener->exitOthers[1], nullptr);  // c was freed

    b->SetActive(true);
    log.clear();
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a+B", "b+A"}));

    // A body taken out of the scene (kept aside, still active) leaves its contacts.
    log.clear();
    std::unique_ptr<Node> aside = b->Detach();
    Frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-B"}));
    aside->SetPosition({0, 0});
    Frames(1);
    // The parked body now sits right on "a" and would touch it if bodies outside the scene were
    // still tested.
    EXPECT_EQ(log.size(), 1u);
    root().AddChild(std::move(aside));
    log.clear();
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a+B", "b+A"}));
}

// Asked between two steps, a body answers from where the nodes stand now.
TEST_F(TriggerTest, TheNearestOverlappingBodyOfATag) {
    Node* dragged = Body("dragged", "BUILD", {-400, 0});
    Node* far = Body("far", "BUILD", {70, 0});
    Node* near = Body("near", "BUILD", {-40, 40});
    Body("bin", "DELETE_BTN", {10, 0});
    Body("hidden", "BUILD", {0, 10})->SetActive(false);
    std::unique_ptr<Node> aside = Body("aside", "BUILD", {0, 0})->Detach();
    Frames(1);
    const TriggerBody& body = *dragged->GetComponent<TriggerBody>();
    EXPECT_EQ(body.NearestOverlapping("BUILD"), nullptr);

    dragged->SetPosition({0, 0});  // no step since: the contacts are those of the old place
    EXPECT_EQ(body.ContactCount(), 0u);
    EXPECT_EQ(body.NearestOverlapping("BUILD"), near->GetComponent<TriggerBody>());
    near->SetPosition({-40, 100});  // edges that only touch do not overlap
    EXPECT_EQ(body.NearestOverlapping("BUILD"), far->GetComponent<TriggerBody>());
    EXPECT_EQ(body.NearestOverlapping("LAND"), nullptr);
}

TEST_F(TriggerTest, ABodyFollowsWhatItsAncestorsDo) {
    // Two boards side by side, a body in a cell of each: only their ancestors move.
    auto board = [&](const char* name, float x) {
        Node* b = root().CreateChild(name);
        b->SetPosition({x, 0});
        Node* cell = b->CreateChild("cell");
        cell->SetSize({100, 100});
        Node* body = cell->CreateChild(std::string(name) + "Body");
        body->SetSize({100, 100});
        body->AddComponent<TriggerBody>()->tag = name;
        body->AddComponent<Listener>(&log);
        return b;
    };
    Node* left = board("L", -200);
    Node* right = board("R", 200);
    Frames(1);
    ASSERT_TRUE(log.empty());

    left->SetPosition({110, 0});  // 90 apart: the 100-wide bodies overlap
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"LBody+R", "RBody+L"}));

    log.clear();
    left->SetScale(0.5f);  // the body shrinks to 85..135; the other starts at 150
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"LBody-R", "RBody-L"}));

    log.clear();
    Node* cell = left->Find("cell");
    cell->SetParent(right);  // carried over to the right board, on top of the other body
    cell->SetPosition({0, 0});
    Frames(1);
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"LBody+R", "RBody+L"}));
}

}  // namespace
}  // namespace engine
