#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ShellFixture.h"
#include "client/app/dialogs/AlertData.h"
#include "client/app/dialogs/PopIconUtil.h"
#include "client/app/dialogs/PopMessageUtil.h"
#include "client/app/modules/AppModule.h"
#include "client/app/util/FormatUtils.h"
#include "engine/render/SdlRenderer.h"

namespace client::test {
namespace {

// The colour at a world UI point of a PNG rendered at one pixel per unit.
engine::Color PixelAt(SDL_Surface* s, engine::Vec2 world) {
    const int x = s->w / 2 + static_cast<int>(world.x);
    const int y = s->h / 2 - static_cast<int>(world.y);
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

class ScreenshotTest : public ShellFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
};

// The shell's three ways of telling the player something, drawn together: an alert with two
// buttons, a toast and an icon pop floating up over it.
TEST_F(ScreenshotTest, AlertWithTwoButtonsUnderAToastAndAnIconPop) {
    app_->SetRenderingEnabled(false);  // only the frame that is saved needs drawing
    Start();
    AlertData data;
    data.title = "Leave the town?";
    data.msg = "Your buildings keep earning coins while you are away.";
    data.okString = "Stay";
    data.noString = "Leave";
    data.onClose = [] {};
    Modules().Show(ModuleType::AlertPanel, data);
    Advance(1.2);  // the dialog has zoomed in
    PopIconUtil::Instance().ShowPopIconItem("+" + FormatUtils::FormatNumber(1234567),
                                            IconType::COIN, 1.5f);
    Advance(0.9);
    PopMessageUtil::Instance().ShowSimpleItem("Building bought!", PopMessageUtil::POPTYPE::normal,
                                              1.5f);
    Advance(0.3);
    app_->SetRenderingEnabled(true);
    Frame();

    const std::filesystem::path dir = std::filesystem::path(BRASSMOOR_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::string file = (dir / "shell_alert_toast_iconpop.png").string();
    ASSERT_TRUE(app_->GetRenderer()->SaveScreenshot(file));

    SDL_Surface* raw = IMG_Load(file.c_str());
    ASSERT_NE(raw, nullptr);
    SDL_Surface* png = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    ASSERT_EQ(png->w, 720);
    engine::Node* base = Modules().GetModule(ModuleType::AlertPanel)->GetNode()->Find("baseUI");
    // The OK button is brass, the NO button sky blue, beside each other under the message.
    const engine::Color ok =
        PixelAt(png, base->Find("okBtn")->WorldPosition() + engine::Vec2{60, 0});
    const engine::Color no =
        PixelAt(png, base->Find("noBtn")->WorldPosition() + engine::Vec2{-60, 0});
    EXPECT_GT(ok.r, 170);
    EXPECT_GT(ok.r, ok.b + 60);
    EXPECT_GT(no.b, no.r + 40);
    SDL_FreeSurface(png);
}

}  // namespace
}  // namespace client::test
