#include <gtest/gtest.h>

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
    const std::string file = SaveScreenshot("shell_alert_toast_iconpop");
    engine::Node* base = Modules().GetModule(ModuleType::AlertPanel)->GetNode()->Find("baseUI");
    // The OK button is brass, the NO button sky blue, beside each other under the message.
    const engine::Color ok =
        PixelAt(file, base->Find("okBtn")->WorldPosition() + engine::Vec2{60, 0});
    const engine::Color no =
        PixelAt(file, base->Find("noBtn")->WorldPosition() + engine::Vec2{-60, 0});
    EXPECT_GT(ok.r, 170);
    EXPECT_GT(ok.r, ok.b + 60);
    EXPECT_GT(no.b, no.r + 40);
}

}  // namespace
}  // namespace client::test
