// Coin production on the real board: the periods, the coins and texts thrown, the pools' caps and
// the coin total, which only the server's answer changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoopFixture.h"
#include "client/app/util/FormatUtils.h"
#include "client/town/BuildProductCoinComponent.h"
#include "client/town/BuildProductTextGroup.h"
#include "client/town/BuildProduction.h"
#include "client/town/DragUI.h"
#include "client/town/ProductionBoost.h"
#include "protocol/tables/BuildConfig.h"

namespace client::boardtest {
namespace {

using testsupport::StubAnswer;

// Plays a board under a stepped clock and reads back what each building's production did: firings
// played or skipped, active coins and texts, and the coin total. The tests put up a board with
// Enter or Load, move time with Advance or Frame, then look through Production and Under. The
// coin-rain state, the two pools and the direction counter are shared by the whole process, so a
// test that depends on them sets or resets them itself.
class ProductionTest : public LoopFixture {
  protected:
    void TearDown() override {
        // A coin rain left on, as the last test leaves it, would otherwise shorten the periods in
        // whichever test runs next.
        ProductionBoost::Reset();
        LoopFixture::TearDown();
    }
    BuildProduction& Production(int i) {
        // The component is dereferenced unchecked, so ask only for a building that produces; the
        // box has none and is tested through GetComponent directly.
        return *BuildOn(i)->GetNode()->GetComponent<BuildProduction>();
    }
    template <typename T>
    std::vector<T*> Under(int i) {
        std::vector<T*> out;
        engine::Node* n = BuildOn(i)->GetNode();
        // Pooled objects stay children of the building but inactive, so the ActiveSelf check
        // limits the result to what is on show. Only direct children are searched.
        for (size_t k = 0; k < n->ChildCount(); ++k)
            if (auto* c = n->Child(k)->GetComponent<T>(); c != nullptr && n->Child(k)->ActiveSelf())
                out.push_back(c);
        return out;
    }
};

TEST_F(ProductionTest, EveryFiveSecondsAndEverySecondDuringACoinRain) {
    // 1013 produces every 5000 ms; the box and the stolen building produce nothing.
    Enter({{.build = 1013}, {.build = -2}, {.build = 1013, .status = 1, .duration = 600}}, 1020);
    EXPECT_FLOAT_EQ(Production(0).Period(), 5.0f);
    EXPECT_EQ(BuildOn(1)->GetNode()->GetComponent<BuildProduction>(), nullptr);
    const auto* stolen = BuildOn(2)->GetNode()->GetComponent<BuildProduction>();
    // Either form of not producing is accepted: no component at all, or one that is not running.
    EXPECT_TRUE(stolen == nullptr || !stolen->IsRunning());
    Advance(10.05);
    // Firings at 5 s and 10 s; the extra 0.05 s keeps the check clear of the boundary.
    EXPECT_EQ(Production(0).Played(), 2);
    ProductionBoost::SetCoinRain(true);
    // The flag is already set when the event goes out, so a listener that reads it sees the new
    // state.
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN, true);
    EXPECT_FLOAT_EQ(Production(0).Period(), 1.0f);
    Advance(3.05);
    // Three more firings in 3.05 s at one a second: 2 + 3 = 5.
    EXPECT_EQ(Production(0).Played(), 5);
    ProductionBoost::SetCoinRain(false);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN, false);
    EXPECT_FLOAT_EQ(Production(0).Period(), 5.0f);
    Advance(4.9);
    // 4.9 s is short of the restored 5 s period, so the count stays at 5.
    EXPECT_EQ(Production(0).Played(), 5);
}

TEST_F(ProductionTest, ADraggedBuildingSkipsItsFirings) {
    Enter({{.build = 1013}, {.build = 1013}, {.build = 0}}, 1020);
    const engine::Vec2 grab = BuildOn(0)->GetNode()->WorldPosition() + engine::Vec2{0, 30};
    app_->InjectPointerDown(grab);
    Frame();
    app_->InjectPointerMove(grab + engine::Vec2{0, -20});
    Frame();
    BuildProduction& dragged = Production(0);
    BuildProduction& other = Production(1);
    ASSERT_TRUE(BuildOn(0)->GetNode()->GetComponent<DragUI>()->IsDrag());
    // The pointer keeps moving a little, so the drag stays alive.
    for (int i = 0; i < 5 * 60 + 10; ++i) {
        app_->InjectPointerMove(grab + engine::Vec2{0, -20.0f - static_cast<float>(i % 2)});
        Frame();
    }
    EXPECT_EQ(dragged.Played(), 0);
    // The dragged building's period still runs out: the 310 frames, a little over 5 s at 60 a
    // second, hold one firing, counted as skipped here and as played on the building left alone.
    EXPECT_EQ(dragged.Skipped(), 1);
    EXPECT_EQ(other.Played(), 1);
    app_->InjectPointerUp(grab);
    Frame();
}

TEST_F(ProductionTest, CoinsNearTheTopLevelAndTheTextWithTheBonus) {
    struct Case {
        const char* name;
        int build;
        int percent;
        size_t coins;
        const char* text;
    };
    // The highest level is 20 (1020): coins from level 17 up. 1016: 46.8M a second × 5 s.
    const Case cases[] = {
        {"level 17 throws coins", 1017, 0, 3, nullptr},
        {"level 16 shows only its text", 1016, 0, 0, nullptr},
        {"a bonus shows its percent", 1017, 25, 3, nullptr},
        // 64.4 a second × 4 s × 1.1, written as the sum it is (not as a float's 283.360006...).
        {"a ten percent bonus on level 6", 1006, 10, 0, "+283.36"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({{.land = c.percent > 0 ? 201 : 0, .build = c.build, .percent = c.percent},
              {.build = 0}},
             1020);
        const config::BuildConfig& cfg = *BuildOn(0)->Config();
        // Just past the first firing, while its coins and text are still flying: 4.25 s for a 4000
        // ms period.
        Advance(static_cast<double>(cfg.add_amount_cd) / 1000 + 0.25);
        EXPECT_EQ(Under<BuildProductCoinComponent>(0).size(), c.coins);
        const std::vector<BuildProductTextGroup*> texts = Under<BuildProductTextGroup>(0);
        // Stops the test here if there is no text, since texts[0] is read below.
        ASSERT_EQ(texts.size(), 1u);
        const double amount =
            cfg.produce_coin_amount * (c.percent / 100.0 + 1) * cfg.add_amount_cd / 1000;
        EXPECT_EQ(texts[0]->CoinText(),
                  c.text != nullptr ? c.text : "+" + FormatUtils::FormatNumber(amount));
        EXPECT_EQ(texts[0]->PercentShown(), c.percent > 0);
        if (c.percent > 0) {
            EXPECT_EQ(texts[0]->PercentText(), "+" + std::to_string(c.percent) + "%");
        }
        // Long enough for the flight to end, yet short of the second firing: 5.25 s in all against
        // 8 s for a 4000 ms period.
        Advance(1.0);
        EXPECT_TRUE(Under<BuildProductCoinComponent>(0).empty()) << "back in the pool";
        EXPECT_TRUE(Under<BuildProductTextGroup>(0).empty());
    }
}

TEST_F(ProductionTest, ThePoolsKeepAtMostSixtyCoinsAndFortyTexts) {
    Enter({{.build = 1013}, {.build = 0}}, 1020);
    engine::Node& parent = *BuildOn(0)->GetNode();
    auto& coins = BuildProductCoinComponentFactory::Instance();
    auto& texts = BuildProductTextGroupFactory::Instance();
    for (int i = 0; i < 70; ++i) ASSERT_NE(coins.GetObject(parent), nullptr);
    for (int i = 0; i < 45; ++i) ASSERT_NE(texts.GetObject(parent, "+1", 0), nullptr);
    // All 70 are in use, so the cap limits what is kept on return, not how many can be handed out.
    EXPECT_EQ(coins.FreeCount(), 0u);
    // Every coin and text finishes within 1.1 s, and the building's own 5 s period adds none
    // meanwhile.
    Advance(1.1);
    EXPECT_EQ(coins.FreeCount(), 60u);
    EXPECT_EQ(texts.FreeCount(), 40u);
    Frame();
    size_t children = 0;
    // Counts inactive children too, unlike Under, because the 60 kept coins still hang on the
    // building.
    for (size_t k = 0; k < parent.ChildCount(); ++k)
        children += parent.Child(k)->GetComponent<BuildProductCoinComponent>() != nullptr ? 1 : 0;
    EXPECT_EQ(children, 60u) << "the ten refused were destroyed";

    // Consecutive coins fly left, straight up and right.
    BuildProductCoinComponent::COUNT = 0;
    // With the counter at zero the first coin goes left, however many were thrown before. The
    // three speed ranges are 50 wide and adjoin without overlapping.
    const float left = coins.GetObject(parent)->SpeedX();
    const float up = coins.GetObject(parent)->SpeedX();
    const float right = coins.GetObject(parent)->SpeedX();
    EXPECT_TRUE(left >= -75 && left < -25) << left;
    EXPECT_TRUE(up >= -25 && up < 25) << up;
    EXPECT_TRUE(right >= 25 && right < 75) << right;

    // A building destroyed with its pooled coins: the pool hands out new ones.
    Load({{.build = 1013}, {.build = 0}}, 1020);
    Frame();
    // The factory outlives the board, so it must not hand out a coin that died with the old
    // building; the new one has to hang on the new building.
    BuildProductCoinComponent* fresh = coins.GetObject(*BuildOn(0)->GetNode());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetNode()->Parent(), BuildOn(0)->GetNode());
    EXPECT_FALSE(fresh->GetNode()->IsDestroyed());
}

TEST_F(ProductionTest, TheCoinTotalChangesOnlyWithTheServersAnswer) {
    Enter({{.build = 1013}, {.build = 1017}, {.build = 0}}, 1020);
    ProductionBoost::SetCoinRain(true);
    GlobalDispatcher::Instance().DispatchEvent(EventType::CHANGE_PRODUCT_COIN, true);
    Advance(12.0);
    // About twelve firings at one a second; the bound leaves room for frame rounding.
    EXPECT_GT(Production(0).Played(), 10);
    EXPECT_EQ(Http().UserData()->profile.coins, 500) << "production adds nothing";
    // The two fields disagree on purpose: adding 12 to 500 would give 512, so a total of 987654
    // shows that the answer's coin value replaces the old one.
    stub_->Queue("/game/ping", StubAnswer::Json(Answer({{"coin", 987654}, {"add_coin", 12}})));
    Town().ReqBuildProductCoin();
    ASSERT_TRUE(RunUntilIdle());
    EXPECT_EQ(Http().UserData()->profile.coins, 987654);
}

}  // namespace
}  // namespace client::boardtest
