#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/automation/Driver.h"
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
        EXPECT_FALSE(answer.value("ok", true)) << steps;
    }
    EXPECT_TRUE(nlohmann::json::parse(driver.Execute("drag a b 3")).value("ok", false));
}

}  // namespace
}  // namespace engine
