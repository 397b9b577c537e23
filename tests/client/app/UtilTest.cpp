/*
 * Covers the node and screen helpers and the rules that decide which log lines are written. Cases
 * that need a running shell use the fixture, and the plain ones build their own nodes or app. The
 * log cases set the host's debug answer before the first frame, capture lines after it, and flip
 * the hidden switch between writes.
 */
#include <gtest/gtest.h>

#include "ShellFixture.h"
#include "client/app/core/Debug.h"
#include "client/app/events/GamesManager.h"
#include "client/app/util/NodeUtil.h"
#include "engine/support/LogCapture.h"
#include "engine/ui/Image.h"

namespace client::test {
namespace {

class UtilTest : public ShellFixture {};

TEST_F(UtilTest, ScreenSizeInUnitsOfTheReferenceLayout) {
    EXPECT_EQ(NodeUtil::ScreenWidth(), 720.0f);
    EXPECT_EQ(NodeUtil::ScreenHeight(), 1280.0f);  // 720 x 1280 pixels
    platform_->Resize({540, 1170});
    Frame();
    // The width stays at 720 units, so the scale is 720 / 540 = 4/3 and the height is 1170 * 4/3 =
    // 1560.
    EXPECT_EQ(NodeUtil::ScreenHeight(), 1560.0f);
}

// No App exists here, and the helpers answer zero instead of needing one.
TEST(NodeUtilTest, WithoutAFrameLoopTheScreenIsEmpty) {
    EXPECT_EQ(NodeUtil::ScreenWidth(), 0.0f);
    EXPECT_EQ(NodeUtil::ScreenHeight(), 0.0f);
}

// The three helpers differ in what they keep. AddChild moves the node itself and clears its
// position and scale; CloneNode keeps the template's position but resets rotation and scale and
// activates the copy; AddChildCopy puts its copy at the origin.
TEST(NodeUtilTest, PlacingNodesAndCopies) {
    engine::Node parent("parent");
    engine::Node other("other");
    engine::Node* child = other.CreateChild("child");
    child->SetPosition({30, 40});
    child->SetScale(2.0f);
    child->SetRotation(15);
    NodeUtil::AddChild(parent, *child);
    EXPECT_EQ(child->Parent(), &parent);
    EXPECT_EQ(child->Position(), (engine::Vec2{0, 0}));
    EXPECT_EQ(child->Scale(), (engine::Vec2{1, 1}));

    engine::Node templ("coin");
    templ.SetActive(false);
    templ.SetPosition({5, 6});
    templ.SetScale(3.0f);
    templ.SetRotation(45);
    templ.AddComponent<engine::Image>()->picture = "Texture/coinImg";
    engine::Node* copy = NodeUtil::CloneNode(templ, parent);
    EXPECT_EQ(copy->Parent(), &parent);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->Position(), (engine::Vec2{5, 6}));
    EXPECT_EQ(copy->Rotation(), 0.0f);
    EXPECT_EQ(copy->Scale(), (engine::Vec2{1, 1}));
    EXPECT_EQ(copy->GetComponent<engine::Image>()->picture, "Texture/coinImg");
    engine::Node* placed = NodeUtil::AddChildCopy(parent, templ);
    EXPECT_EQ(placed->Position(), (engine::Vec2{0, 0}));
    // The moved child, the clone and the placed copy.
    EXPECT_EQ(parent.ChildCount(), 3u);

    // An existing component is returned, not doubled, so the count stays at one; the parent has no
    // Image and gets a new one.
    engine::Image* image = NodeUtil::AddMissingComponent<engine::Image>(*copy);
    EXPECT_EQ(image, copy->GetComponent<engine::Image>());
    EXPECT_EQ(copy->ComponentCount(), 1u);
    EXPECT_NE(NodeUtil::AddMissingComponent<engine::Image>(parent), nullptr);
}

TEST_F(UtilTest, InAReleaseRunErrorsAreWrittenAndDebugLinesOnlyAfterTheHiddenSwitch) {
    main_->Services().hostIsDebug = [] { return false; };
    Start();
    engine::test::LogCapture log;
    // The number marks the round, so the expected list shows which of the four kinds passed in
    // each switch position.
    auto writeAll = [](int n) {
        Debug::Log("debug {}", n);
        engine::Log::Info("engine info {}", n);
        Debug::LogWarning("warning {}", n);
        Debug::LogError("error {}", n);
    };
    writeAll(1);
    GamesManager::Instance().SetIsOpenLog(true);
    writeAll(2);
    GamesManager::Instance().SetIsOpenLog(false);
    writeAll(3);
    GlobalDispatcher::Instance().SetIsOpenLog(true);  // a separate object, whose switch is unread
    writeAll(4);
    GlobalDispatcher::Instance().SetIsOpenLog(false);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "warning 1", "error 1", "debug 2", "engine info 2", "warning 2",
                               "error 2", "warning 3", "error 3", "warning 4", "error 4"}));
}

TEST(DebugFlagTest, TheHostsDebugFlagIsCopiedAtStart) {
    engine::App app(std::make_unique<engine::HeadlessPlatform>(), nullptr);
    Main* main = Main::CreateScene(app.Root());
    main->Services().hostIsDebug = [] { return true; };
    engine::Audio::Instance().Init(true);
    app.Step(1.0f / 60);
    EXPECT_TRUE(main->IsDebug());
    engine::test::LogCapture log;
    Debug::Log("loud {}", 3);
    // The hidden switch turned off again leaves a debug run's lines on.
    GamesManager::Instance().SetIsOpenLog(true);
    GamesManager::Instance().SetIsOpenLog(false);
    Debug::Log("still {}", 4);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"loud 3", "still 4"}));
    // There is no fixture to clean up, so the debug flag taken from this host would otherwise
    // carry over into later cases.
    ResetProcessState();
}

}  // namespace
}  // namespace client::test
