// The slot machine drawn by the software renderer: at rest, mid-spin, each dialog and the shield
// win, saved for a look by eye (build/screenshots/slot_<name>.png). The reel windows show the
// moving strip and nothing of it spills outside the machine.
#include <gtest/gtest.h>

#include <string>

#include "SlotFixture.h"
#include "engine/app/Renderer.h"
#include "engine/render/SdlRenderer.h"

namespace client::test {
namespace {

class SlotScreenshotTest : public SlotFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void SetUp() override {
        SlotFixture::SetUp();
        app_->SetRenderingEnabled(false);
        ASSERT_NO_FATAL_FAILURE(EnterSlot(18, 250));
        Advance(1.0);
    }
    static bool Same(engine::Color a, engine::Color b) {
        return a.r == b.r && a.g == b.g && a.b == b.b;
    }
};

TEST_F(SlotScreenshotTest, TheMachineAtRestMidSpinAndWithEachDialog) {
    engine::Node* reel = Widget(kSlot, "baseUI/Image/rotateGroup2");
    const engine::Vec2 centre = reel->WorldPosition();
    // Just above the machine's frame, where a strip running behind it must not show.
    const engine::Vec2 above =
        Widget(kSlot, "baseUI/Image")->WorldPosition() + engine::Vec2{-5, 345};

    const std::string rest = SaveScreenshot("slot_rest");
    Reply(kSubmit, Spin({3, 3, 3}, 1, 1250, 2, 17));
    TapSpin();
    Advance(0.9);  // every reel at full speed
    const std::string spinning = SaveScreenshot("slot_mid_spin");
    // The symbols' order on a reel is shuffled when it is laid out, so a point or two of the
    // moving strip may happen to show what the resting one showed there: a column is compared.
    bool moved = false;
    for (float dy = -120; dy <= 120 && !moved; dy += 10)
        moved = !Same(PixelAt(rest, centre + engine::Vec2{0, dy}),
                      PixelAt(spinning, centre + engine::Vec2{0, dy}));
    EXPECT_TRUE(moved) << "the middle reel shows the moving strip";
    EXPECT_TRUE(Same(PixelAt(rest, above), PixelAt(spinning, above))) << "the strip stays inside";

    LetReelsStop();
    Advance(1.2);  // the dialog's opening bounce
    ASSERT_TRUE(Shown(kReward));
    SaveScreenshot("slot_reward_coins");
    Modules().Hide(kReward);

    Reply(kSubmit, Spin({5, 5, 5}, 2, 10, 2, 16, "tok-2"));
    Player().solt_double_times = 15;
    Slot().isDouble = 0;
    TapSpin();
    LetReelsStop();
    Advance(3.5);  // the take button unlocked and faded in
    ASSERT_TRUE(Shown(kReward));
    SaveScreenshot("slot_reward_energy");
    Modules().Hide(kReward);

    Reply(kSubmit, Spin({10, 10, 10}, 4, 2, 1, 15));
    TapSpin();
    LetReelsStop();
    Advance(0.6);
    SaveScreenshot("slot_shield_win");
    PlayFor(2);

    Press(kSlot, "baseUI/spinBtnGroup/autoBtn");
    SaveScreenshot("slot_auto_choice");
    Press(kSlot, "autoSpinChooseGroup");

    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    Advance(1.2);
    ASSERT_TRUE(Shown(kTip));
    SaveScreenshot("slot_watch_tip");
}

}  // namespace
}  // namespace client::test
