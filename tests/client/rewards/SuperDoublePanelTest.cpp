// The better-building offer: what it shows, and its two buttons locked while a purchase or a
// video is pending.
#include <gtest/gtest.h>

#include <string>

#include "RewardsFixture.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace client::test {
namespace {

class SuperDoublePanelTest : public RewardsFixture {
  protected:
    static constexpr ModuleType kPanel = ModuleType::SuperDoublePanel;
    static constexpr const char* kBuy = "/game/buy/build";

    void SetUp() override {
        RewardsFixture::SetUp();
        Enter();
        Town().preBuildInfo.build_id = 1003;
        Town().preBuildInfo.is_super = 1004;
        Modules().Show(kPanel, Town().preBuildInfo);
        ASSERT_TRUE(Shown(kPanel));
    }
    bool Allowed() {
        return static_cast<SuperDoublePanel*>(Modules().GetModule(kPanel))->AllowClick();
    }
    // Both buttons pressed; answers how many purchases went out.
    size_t PressBoth() {
        const size_t before = Sent(kBuy);
        Press(kPanel, "baseUI/confirmBtn");
        Press(kPanel, "baseUI/closeBtn");
        RunFor(std::chrono::milliseconds(50));
        return Sent(kBuy) - before;
    }
    static testsupport::StubAnswer HeldPurchase(int buildID) {
        testsupport::StubAnswer a = testsupport::StubAnswer::Json(
            Answer({{"land_id", 104},
                    {"build_id", buildID},
                    {"coin", 470},
                    {"pre_build_info", {{"build_id", 1001}, {"land_id", 105}, {"coin", 30}}}}));
        a.hold = true;
        return a;
    }
};

TEST_F(SuperDoublePanelTest, ShowsTheOfferedAndTheBetterBuildingWithTheirLevels) {
    auto image = [&](const char* path) {
        return Widget(kPanel, path)->GetComponent<engine::Image>()->picture;
    };
    auto text = [&](const char* path) {
        return Widget(kPanel, path)->GetComponent<engine::Text>()->text;
    };
    EXPECT_EQ(image("baseUI/beforeBuildImg"), "Texture/build/build_level_1003");
    EXPECT_EQ(text("baseUI/beforeBuildImg/beforeBuildText"), "Level 3");
    EXPECT_EQ(image("baseUI/afterBuildImg"), "Texture/build/build_level_1004");
    EXPECT_EQ(text("baseUI/afterBuildText"), "Level 4");
    EXPECT_EQ(Reports("tm_superupgrade_show"), 1u);

    // The light turns 3 degrees clockwise each frame.
    engine::Node* light = Widget(kPanel, "baseUI/light");
    const float start = light->Rotation();
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FLOAT_EQ(light->Rotation(), start - 30);
}

TEST_F(SuperDoublePanelTest, TheOrdinaryPurchaseLocksBothButtonsUntilItIsAnswered) {
    stub_->Queue(kBuy, HeldPurchase(1003));
    Press(kPanel, "baseUI/closeBtn");
    ASSERT_TRUE(RunUntil([&] { return Sent(kBuy) == 1; }));
    EXPECT_EQ(LastForm(kBuy)["is_super"], 0);
    EXPECT_FALSE(Allowed());
    EXPECT_EQ(PressBoth(), 0u);  // nothing while the purchase is pending
    EXPECT_EQ(network_->IsShowing(), false);
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kPanel));  // the purchase went through
    EXPECT_EQ(BuildAt(3), 1003);
}

TEST_F(SuperDoublePanelTest, TheBetterPurchaseWaitsForItsVideoWithBothButtonsLocked) {
    LoadVideo();
    Press(kPanel, "baseUI/confirmBtn");
    EXPECT_EQ(Reports("tm_superupgrade_click"), 1u);
    EXPECT_FALSE(Allowed());
    EXPECT_EQ(PressBoth(), 0u);  // nothing while the video plays
    EXPECT_EQ(Reports("tm_superupgrade_click"), 1u);

    stub_->Queue(kBuy, HeldPurchase(1004));
    Advance(kVideoSeconds + 0.5);
    ASSERT_TRUE(RunUntil([&] { return Sent(kBuy) == 1; }));
    EXPECT_EQ(LastForm(kBuy)["is_super"], 1);
    EXPECT_EQ(PressBoth(), 0u);  // nor while the purchase it started is pending
    stub_->ReleaseHeld();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_FALSE(Shown(kPanel));
    EXPECT_EQ(BuildAt(3), 1004);
}

TEST_F(SuperDoublePanelTest, AVideoThatIsNotShownOrAPurchaseThatFailsFreesTheButtons) {
    // No video loaded yet: the ad manager says so at once, and the offer can be taken again.
    Press(kPanel, "baseUI/confirmBtn");
    EXPECT_TRUE(Allowed());
    EXPECT_EQ(Sent(kBuy), 0u);

    stub_->Queue(kBuy, testsupport::StubAnswer::Status(502));
    Press(kPanel, "baseUI/closeBtn");
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Sent(kBuy), 1u);
    EXPECT_TRUE(Allowed());
    EXPECT_TRUE(Shown(kPanel));
}

}  // namespace
}  // namespace client::test
