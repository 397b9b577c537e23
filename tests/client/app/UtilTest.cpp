/*
 * Checks the node helpers, the screen size and the switches of the diagnostic log. Tests that need
 * a running game use the shell fixture, while the helpers that only move nodes work on bare nodes
 * built on the stack. The last test assembles an app by hand, so that it can set the host's debug
 * answer before the first step. Log output is judged by counting captured lines that contain a
 * given text.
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
    // The width stays at 720 units and the height follows the window's shape: 1170 * 720 / 540 =
    // 1560. The frame before this lets the shell take up the new size.
    EXPECT_EQ(NodeUtil::ScreenHeight(), 1560.0f);
}

TEST(NodeUtilTest, WithoutAFrameLoopTheScreenIsEmpty) {
    EXPECT_EQ(NodeUtil::ScreenWidth(), 0.0f);
    EXPECT_EQ(NodeUtil::ScreenHeight(), 0.0f);
}

TEST(NodeUtilTest, PlacingNodesAndCopies) {
    engine::Node parent("parent");
    engine::Node other("other");
    engine::Node* child = other.CreateChild("child");
    child->SetPosition({30, 40});
    child->SetScale(2.0f);
    child->SetRotation(15);
    // The child already has a parent, so this moves it from `other` and resets its position and
    // scale.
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
    // A clone keeps the template's position and components but comes out active, unrotated and at
    // scale 1. AddChildCopy below also puts the position back to zero.
    engine::Node* copy = NodeUtil::CloneNode(templ, parent);
    EXPECT_EQ(copy->Parent(), &parent);
    EXPECT_TRUE(copy->ActiveSelf());
    EXPECT_EQ(copy->Position(), (engine::Vec2{5, 6}));
    EXPECT_EQ(copy->Rotation(), 0.0f);
    EXPECT_EQ(copy->Scale(), (engine::Vec2{1, 1}));
    EXPECT_EQ(copy->GetComponent<engine::Image>()->picture, "Texture/coinImg");
    engine::Node* placed = NodeUtil::AddChildCopy(parent, templ);
    EXPECT_EQ(placed->Position(), (engine::Vec2{0, 0}));
    EXPECT_EQ(parent.ChildCount(), 3u);

    // An Image that is already there is returned, so the count stays at one; `parent` has none and
    // gets a new one.
    engine::Image* image = NodeUtil::AddMissingComponent<engine::Image>(*copy);
    EXPECT_EQ(image, copy->GetComponent<engine::Image>());
    EXPECT_EQ(copy->ComponentCount(), 1u);
    EXPECT_NE(NodeUtil::AddMissingComponent<engine::Image>(parent), nullptr);
}

TEST_F(UtilTest, TheDiagnosticLogWritesOnlyInDebugRunsOrAfterTheHiddenSwitch) {
    bool hostDebug = false;
    // Set before Start(), because the host's answer is copied when the game starts.
    main_->Services().hostIsDebug = [&hostDebug] { return hostDebug; };
    Start();
    engine::test::LogCapture log;
    Debug::Log("quiet {}", 1);
    EXPECT_EQ(log.Count({"quiet"}), 0u);

    GamesManager::Instance().IsOpenLog = true;
    Debug::LogWarning("switched {}", 2);
    // Switched back before the expectations, because the flag lives in a shared instance and would
    // leave the log open for later tests.
    GamesManager::Instance().IsOpenLog = false;
    EXPECT_EQ(log.Count({"switched 2"}), 1u);
    EXPECT_FALSE(GlobalDispatcher::Instance().IsOpenLog);  // a separate object
}

TEST(DebugFlagTest, TheHostsDebugFlagIsCopiedAtStart) {
    engine::App app(std::make_unique<engine::HeadlessPlatform>(), nullptr);
    Main* main = Main::CreateScene(app.Root());
    main->Services().hostIsDebug = [] { return true; };
    engine::Audio::Instance().Init(true);
    // One step is enough for Main to take over the host's answer, which is why the service is set
    // before it.
    app.Step(1.0f / 60);
    EXPECT_TRUE(main->IsDebug());
    engine::test::LogCapture log;
    Debug::LogError("loud {}", 3);
    EXPECT_EQ(log.Count({"loud 3"}), 1u);
    ModuleManager::Instance().Setup();
}

}  // namespace
}  // namespace client::test
