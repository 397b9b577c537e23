// Boxes and rains drawn by the software renderer: the three kinds of box closed and opened, the
// plane with its banner, the gift-rain offer of each kind, a gift rain's opening and the middle of
// its drop, and a coin rain with a pig; saved under build/screenshots for a look by eye.
#include <gtest/gtest.h>

#include <string>

#include "client/config/ConfigManager.h"
#include "client/events/CoinRainPigComponent.h"
#include "engine/render/SdlRenderer.h"
#include "tests/client/town/LoopFixture.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

class RainScreenshotTest : public LoopFixture {
  protected:
    std::unique_ptr<engine::Renderer> MakeRenderer() override {
        return engine::SdlRenderer::Headless(720, 1280);
    }
    void TearDown() override {
        BuildComponent::productCoinRate = 1.0f;
        LoopFixture::TearDown();
    }
    void EnterTown(const std::vector<CellSpec>& cells) {
        app_->SetRenderingEnabled(false);
        Enter(cells, 1008);
        Params().GIFT_RAIN_MIN_LEVEL.value = 1;
        Params().GIFT_RAIN_CD.value = 2;
        GlobalDispatcher::Instance().DispatchEvent(EventType::START_GIFT_RAIN_COUNT_DOWN);
        Advance(0.5);
    }
    static std::vector<CellSpec> Town8() {
        return {{.build = 1008}, {.build = 1006}, {.build = 0}, {.build = 0}, {.build = 0},
                {.build = 1005}, {.build = 0},    {.build = 0}, {.build = 0}, {.build = 1004}};
    }
    static std::string Answer(const nlohmann::json& data) {
        return nlohmann::json{{"code", 0}, {"data", data}}.dump();
    }
};

TEST_F(RainScreenshotTest, TheThreeBoxesClosedAndOpened) {
    EnterTown({{.build = 1008}, {.build = -2}, {.build = -3}, {.build = -4}, {.build = 0}});
    SaveScreenshot("boxes_closed");
    const int inside[] = {1003, 1005, 1007};
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(BuildOn(i + 1), nullptr);
        EXPECT_EQ(BuildOn(i + 1)->BuildID(), -2 - i);
        stub_->Queue("/game/buildrain/get",
                     StubAnswer::Json(Answer({{"land_id", 102 + i},
                                              {"build_id", inside[i]},
                                              {"pre_build_info", {{"build_id", 1001}}}})));
        BuildOn(i + 1)->OnClickSelf();
        ASSERT_TRUE(RunUntilIdle());
        if (i == 2) {
            for (int f = 0; f < 8; ++f) Frame();
            SaveScreenshot("boxes_opening");  // the last one appearing
        }
        Advance(0.6);
        EXPECT_EQ(BuildOn(i + 1)->BuildID(), inside[i]);
    }
    SaveScreenshot("boxes_opened");
}

TEST_F(RainScreenshotTest, ThePlaneAndTheOfferOfEachKind) {
    EnterTown(Town8());
    Advance(1.6);  // the plane comes and flies a little way in
    ASSERT_NE(Panel()->Plane(), nullptr);
    Advance(3.0);
    SaveScreenshot("rain_plane");
    for (int rain : {30002, 30005, 30001}) {
        Modules().Show(ModuleType::GiftRainPanel,
                       *ConfigManager::Instance().GetGiftRainConfig(rain));
        Advance(0.5);
        SaveScreenshot("rain_panel_" + std::to_string(rain));
        Modules().Hide(ModuleType::GiftRainPanel);
        Frame();
    }
}

TEST_F(RainScreenshotTest, AGiftRainOpeningAndMidDrop) {
    EnterTown(Town8());
    Panel()->SetGiftRainDuration(20);
    stub_->Queue("/game/buildrain/start",
                 StubAnswer::Json(Answer({{"list",
                                           {{{"land_id", 103}, {"build_id", -2}},
                                            {{"land_id", 104}, {"build_id", -2}},
                                            {{"land_id", 105}, {"build_id", -2}},
                                            {{"land_id", 107}, {"build_id", -2}}}}})));
    stub_->On(
        "/game/buildrain/continue",
        StubAnswer::Json(Answer({{"land_id", -1}, {"pre_build_info", {{"build_id", 1001}}}})));
    Town().ReqStartGiftRain(30002, 0);
    ASSERT_TRUE(RunUntilIdle());
    Advance(0.4);
    SaveScreenshot("rain_gift_opening");
    Advance(0.8 + 0.12);  // the first box is on its way down
    SaveScreenshot("rain_gift_middrop");
    Advance(1.0);
    SaveScreenshot("rain_gift_bar");
}

TEST_F(RainScreenshotTest, ACoinRainWithAPig) {
    EnterTown(Town8());
    Panel()->SetGiftRainDuration(30);
    GlobalDispatcher::Instance().DispatchEvent(EventType::START_COIN_RAIN);
    Advance(2.0);  // the first pig came at 29 s left
    bool pig = false;
    for (const engine::NodeRef& ref : Panel()->Pigs())
        pig = pig || (ref.Get() != nullptr && ref.Get()->ActiveSelf());
    EXPECT_TRUE(pig);
    SaveScreenshot("rain_coin_pig");
}

}  // namespace
}  // namespace client::boardtest
