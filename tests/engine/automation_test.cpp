#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

#include "engine/automation/Driver.h"
#include "engine/automation/NodePath.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

class DriverTest : public test::SceneFixture {};

TEST_F(DriverTest, GetReportsTheOpacityAPlayerSees) {
    // A group's alpha counts once, whether it sits on the node itself or on an ancestor.
    Node* panel = root().CreateChild("panel");
    panel->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Node* faded = Box(*panel, "faded", {0, 0});
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    faded->GetComponent<Image>()->color.a = 51;  // 0.2
    Box(*panel, "plain", {0, 0});

    Driver driver(app());
    struct Case {
        const char* path;
        double alpha;
    };
    for (const Case& c :
         {Case{"panel", 0.5}, Case{"panel/faded", 0.05}, Case{"panel/plain", 0.5}}) {
        const auto answer = nlohmann::json::parse(driver.Execute(std::string("get ") + c.path));
        ASSERT_TRUE(answer.value("ok", false)) << c.path;
        EXPECT_NEAR(answer["node"]["alpha"].get<double>(), c.alpha, 1e-6) << c.path;
    }
}

TEST_F(DriverTest, DragStepsMustBeAWholeNumber) {
    Box(root(), "a", {-100, 0});
    Box(root(), "b", {100, 0});
    Driver driver(app());
    for (const char* steps : {"0", "2.5", "x", "10001"}) {
        const auto answer = nlohmann::json::parse(driver.Execute(std::string("drag a b ") + steps));
        // The default is true here, so an answer without "ok" fails the check too.
        EXPECT_FALSE(answer.value("ok", true)) << steps;
    }
    // A valid count on the same nodes shows that the refusals came from the number, not from the
    // paths.
    EXPECT_TRUE(nlohmann::json::parse(driver.Execute("drag a b 3")).value("ok", false));
}

nlohmann::json Answer(Driver& driver, const std::string& line) {
    return nlohmann::json::parse(driver.Execute(line));
}

// Collects every `path` of a dump, with the node's world position beside it.
void CollectPaths(const nlohmann::json& node, std::vector<nlohmann::json>* out) {
    out->push_back(node);
    if (!node.contains("children")) return;
    for (const auto& child : node["children"]) CollectPaths(child, out);
}

TEST_F(DriverTest, PathsNameEachOfSiblingsThatShareAName) {
    // A board of cells of one name, each with a building cloned from one template; one cell has a
    // name of its own that ends in brackets.
    Node* board = root().CreateChild("board");
    for (int i = 0; i < 4; ++i) {
        Node* cell = Box(*board, "cell", {static_cast<float>(i) * 120, 0});
        Box(*cell, "building", {0, 0}, {50, 50});
    }
    Box(*board, "slot[1]", {0, 200});
    Box(*board, "lone", {0, -200});

    struct Case {
        const char* path;
        const Node* node;
    };
    const Case cases[] = {
        {"board/cell[0]", board->Child(0)},
        {"board/cell[2]", board->Child(2)},
        {"board/cell[3]/building[0]", board->Child(3)->Child(0)},
        {"board/cell/building", board->Child(0)->Child(0)},  // a plain name: the first
        {"board/slot[1]", board->Child(4)},                  // a name with brackets of its own
        {"board/slot[1][0]", board->Child(4)},
        {"board/lone", board->Child(5)},
        {"board/cell[4]", nullptr},
        {"board/lone[1]", nullptr},
        {"board/cell[x]", nullptr},
        {"board/cell[-1]", nullptr},
        {"board/cell[]", nullptr},
        {"board/cell[99999999999999999999999]", nullptr},
    };
    for (const Case& c : cases) EXPECT_EQ(FindByPath(root(), c.path), c.node) << c.path;

    // Every path a dump writes finds its own node again, and a `get` of it answers the same node.
    Driver driver(app());
    const auto dump = Answer(driver, "dump board");
    ASSERT_TRUE(dump.value("ok", false));
    std::vector<nlohmann::json> nodes;
    CollectPaths(dump["node"], &nodes);
    ASSERT_EQ(nodes.size(), 11u);
    std::set<std::string> seen;
    for (const auto& n : nodes) {
        const std::string path = n["path"];
        EXPECT_TRUE(seen.insert(path).second) << "two nodes dumped as " << path;
        const auto got = Answer(driver, "get " + path);
        ASSERT_TRUE(got.value("ok", false)) << path;
        EXPECT_EQ(got["node"]["path"], path);
        EXPECT_EQ(got["node"]["world"], n["world"]) << path;
    }
    EXPECT_EQ(nodes[4]["path"], "board/cell[1]/building");
    EXPECT_EQ(nodes[9]["path"], "board/slot[1][0]");
    EXPECT_EQ(nodes[10]["path"], "board/lone");

    // A depth keeps that many levels of children: the board's own, without their buildings.
    const auto shallow = Answer(driver, "dump board 1");
    ASSERT_TRUE(shallow.value("ok", false));
    std::vector<nlohmann::json> top;
    CollectPaths(shallow["node"], &top);
    EXPECT_EQ(top.size(), nodes.size() - 4) << "the four buildings are left out";
    EXPECT_EQ(Answer(driver, "dump board 0")["node"].count("children"), 0u);
    for (const char* bad : {"dump board -1", "dump board 1.5", "dump board x", "dump board 1 2"})
        EXPECT_FALSE(Answer(driver, bad).value("ok", true)) << bad;

    // Commands that take a path read the indexed form.
    int taps = 0;
    board->Child(2)->AddComponent<Button>()->onClick.Add({}, [&taps] { ++taps; });
    EXPECT_TRUE(Answer(driver, "tap board/cell[2]").value("ok", false));
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(Answer(driver, "wait board/cell[3]/building 0").value("ok", false));
    EXPECT_FALSE(Answer(driver, "tap board/cell[4]").value("ok", true));
}

TEST_F(DriverTest, TapAtAndDragAtUseTheWorldUnitsOfADump) {
    // A screen half the layout's width: points are UI units, not pixels.
    app_.reset();
    app_ =
        std::make_unique<App>(std::make_unique<HeadlessPlatform>(IntSize{360, 640}, 160), nullptr);
    Node* left = Box(root(), "left", {-200, 300});
    Node* right = Box(root(), "right", {200, -300});
    int leftTaps = 0;
    int rightTaps = 0;
    left->AddComponent<Button>()->onClick.Add({}, [&leftTaps] { ++leftTaps; });
    right->AddComponent<Button>()->onClick.Add({}, [&rightTaps] { ++rightTaps; });

    Driver driver(app());
    const auto world = Answer(driver, "get right")["node"]["world"];
    EXPECT_TRUE(
        Answer(driver, "tapat " + world[0].dump() + " " + world[1].dump()).value("ok", false));
    EXPECT_EQ(rightTaps, 1);
    EXPECT_TRUE(Answer(driver, "tapat -200 300").value("ok", false));
    EXPECT_EQ(leftTaps, 1);
    EXPECT_TRUE(Answer(driver, "tapat 0 0").value("ok", false));  // nothing there
    EXPECT_EQ(leftTaps + rightTaps, 2);

    // A drag that starts on a button and ends elsewhere is not a tap on it.
    EXPECT_TRUE(Answer(driver, "dragat -200 300 200 -300 4").value("ok", false));
    EXPECT_TRUE(Answer(driver, "dragat -200 300 200 -300").value("ok", false));
    EXPECT_EQ(leftTaps, 1);

    for (const char* bad :
         {"tapat 1", "tapat 1 2 3", "tapat x 2", "tapat 1 nan", "tapat 1e9 0", "dragat 1 2 3",
          "dragat 1 2 3 4 0", "dragat 1 2 3 4 2.5", "dragat 1 2 3 4 5 6"}) {
        EXPECT_FALSE(Answer(driver, bad).value("ok", true)) << bad;
    }
}

// Counts the frames drawn.
class CountingRenderer : public Renderer {
  public:
    explicit CountingRenderer(int* drawn) : drawn_(drawn) {}
    void SetScreen(IntSize, Vec2) override {}
    void Render(const Node&) override { ++*drawn_; }

  private:
    int* drawn_;
};

TEST_F(DriverTest, FastFramesLeaveDrawingAsTheyFoundIt) {
    // A run that draws nothing (headless) stays undrawn after fast frames; one that draws goes on
    // drawing. Neither draws the fast frames themselves.
    for (const bool drawing : {false, true}) {
        int drawn = 0;
        app().SetRenderer(std::make_unique<CountingRenderer>(&drawn));
        app().SetRenderingEnabled(drawing);
        Driver driver(app());
        for (const char* line : {"frames 5", "advance 0.5"}) {
            ASSERT_TRUE(Answer(driver, line).value("ok", false)) << line;
            EXPECT_EQ(drawn, 0) << line;
            EXPECT_EQ(app().RenderingEnabled(), drawing) << line;
        }
        Frames(2);
        EXPECT_EQ(drawn, drawing ? 2 : 0);
    }
}

}  // namespace
}  // namespace engine
