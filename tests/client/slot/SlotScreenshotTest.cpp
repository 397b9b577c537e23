// The slot machine drawn by the software renderer: at rest, mid-spin, each dialog and the shield
// win, saved for a look by eye (build/screenshots/slot_<name>.png). The reel windows show the
// moving strip and nothing of it spills outside the machine.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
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
    std::string Save(const std::string& name) {
        app_->SetRenderingEnabled(true);
        Frame();
        app_->SetRenderingEnabled(false);
        const std::filesystem::path dir =
            std::filesystem::path(BRASSMOOR_BINARY_DIR) / "screenshots";
        std::filesystem::create_directories(dir);
        const std::string file = (dir / ("slot_" + name + ".png")).string();
        EXPECT_TRUE(app_->GetRenderer()->SaveScreenshot(file));
        return file;
    }
    // The picture's colour at a UI point (one pixel per unit, origin at the centre, y up).
    static engine::Color PixelAt(const std::string& file, engine::Vec2 world) {
        SDL_Surface* raw = IMG_Load(file.c_str());
        EXPECT_NE(raw, nullptr);
        if (raw == nullptr) return {};
        SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(raw);
        const int x = png->w / 2 + static_cast<int>(world.x);
        const int y = png->h / 2 - static_cast<int>(world.y);
        const auto* p = static_cast<const uint8_t*>(png->pixels) + y * png->pitch + x * 4;
        const engine::Color c{p[0], p[1], p[2], p[3]};
        SDL_FreeSurface(png);
        return c;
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

    const std::string rest = Save("rest");
    Reply(kSubmit, Spin({3, 3, 3}, 1, 1250, 2, 17));
    TapSpin();
    Advance(0.9);  // every reel at full speed
    const std::string spinning = Save("mid_spin");
    EXPECT_FALSE(Same(PixelAt(rest, centre), PixelAt(spinning, centre)) &&
                 Same(PixelAt(rest, centre + engine::Vec2{0, 40}),
                      PixelAt(spinning, centre + engine::Vec2{0, 40})))
        << "the middle reel shows the moving strip";
    EXPECT_TRUE(Same(PixelAt(rest, above), PixelAt(spinning, above))) << "the strip stays inside";

    LetReelsStop();
    Advance(1.2);  // the dialog's opening bounce
    ASSERT_TRUE(Shown(kReward));
    Save("reward_coins");
    Modules().Hide(kReward);

    Reply(kSubmit, Spin({5, 5, 5}, 2, 10, 2, 16, "tok-2"));
    Player().solt_double_times = 15;
    Slot().isDouble = 0;
    TapSpin();
    LetReelsStop();
    Advance(3.5);  // the take button unlocked and faded in
    ASSERT_TRUE(Shown(kReward));
    Save("reward_energy");
    Modules().Hide(kReward);

    Reply(kSubmit, Spin({10, 10, 10}, 4, 2, 1, 15));
    TapSpin();
    LetReelsStop();
    Advance(0.6);
    Save("shield_win");
    PlayFor(2);

    Press(kSlot, "baseUI/spinBtnGroup/autoBtn");
    Save("auto_choice");
    Press(kSlot, "autoSpinChooseGroup");

    Press(kSlot, "baseUI/rotateBGGroup/watchBtn");
    Advance(1.2);
    ASSERT_TRUE(Shown(kTip));
    Save("watch_tip");
}

}  // namespace
}  // namespace client::test
