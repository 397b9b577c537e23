// The reels of the shipped slot machine on the headless engine: whatever the frame rate, each
// reel comes to rest exactly on the server's symbol, centred on the payline, having moved
// smoothly all the way.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "client/app/events/BaseEvent.h"
#include "client/app/events/GamesManager.h"
#include "client/slot/SlotRotateComponent.h"
#include "engine/resources/Resources.h"
#include "tests/client/app/ShellFixture.h"

namespace client::test {
namespace {

// Spins the reels of the shipped panel template without a spin request: ResetList prepares a reel,
// SetInfo gives it the symbol to land on, and stepping the app moves it. A reel at rest sends
// SLOT_ROTATE_OVER, which the fixture counts in overs_. The tests follow the symbols' heights on
// the strip and compare them with the reel's own slot heights.
class SlotReelTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
        std::unique_ptr<engine::Node> panel =
            engine::Resources::Instance().Instantiate("UI/SlotPanel");
        ASSERT_NE(panel, nullptr);
        // The layer takes ownership of the panel; panel_ and the reel pointers only borrow from
        // it.
        panel_ = UILayer()->AddChild(std::move(panel));
        for (int i = 0; i < 3; ++i) {
            engine::Node* n = panel_->Find("baseUI/Image/rotateGroup" + std::to_string(i + 1));
            ASSERT_NE(n, nullptr);
            reels_[static_cast<size_t>(i)] = n->GetComponent<SlotRotateComponent>();
            ASSERT_NE(reels_[static_cast<size_t>(i)], nullptr);
        }
        // The dispatcher is a singleton that outlives the fixture, so TearDown must remove this
        // same binding or a later event would call into a destroyed test.
        GlobalDispatcher::Instance().AddEventListener(
            EventType::SLOT_ROTATE_OVER, EventListener::Bind<&SlotReelTest::OnOver>(this));
    }
    void TearDown() override {
        GlobalDispatcher::Instance().RemoveEventListener(
            EventType::SLOT_ROTATE_OVER, EventListener::Bind<&SlotReelTest::OnOver>(this));
        ShellFixture::TearDown();
    }
    void OnOver(const BaseEvent&) { ++overs_; }

    // Finds a symbol by its node's name, since its place in col does not tell its number. A
    // missing symbol gives NAN, which no comparison accepts: it never counts as visible and fails
    // the equality check at rest.
    static float Height(const SlotRotateComponent& reel, int32_t symbol) {
        for (const engine::NodeRef& r : reel.col)
            if (r.Get()->Name() == std::to_string(symbol)) return r.Get()->Position().y;
        return NAN;
    }

    engine::Node* panel_ = nullptr;
    std::array<SlotRotateComponent*, 3> reels_{};
    int overs_ = 0;
};

TEST_F(SlotReelTest, EveryTripleLandsExactlyOnItsSymbolsAtAnyFrameRate) {
    // Between them the triples land on all of the symbols 1 to 11, as threes of a kind and mixed.
    const std::vector<std::array<int32_t, 3>> triples = {
        {1, 1, 1},    {2, 2, 2},    {3, 3, 3}, {4, 4, 4}, {5, 5, 5}, {9, 9, 9},
        {10, 10, 10}, {11, 11, 11}, {6, 7, 8}, {3, 3, 7}, {8, 6, 6}, {11, 1, 10}};
    for (const float fps : {30.0f, 60.0f, 144.0f}) {
        for (const auto& triple : triples) {
            SCOPED_TRACE(testing::Message()
                         << fps << " fps, " << triple[0] << " " << triple[1] << " " << triple[2]);
            overs_ = 0;
            const float dt = 1.0f / fps;
            for (size_t i = 0; i < 3; ++i) {
                // The same three reels run all 36 spins (12 triples at 3 frame rates), so each is
                // reset before it gets its next symbol.
                reels_[i]->ResetList();
                reels_[i]->SetInfo(triple[i]);
            }
            const SlotRotateComponent& first = *reels_[0];
            const float space = std::abs(static_cast<float>(first.IMAGE_SPACE));
            // What the window shows: strip heights within a symbol of the payline's ±250.
            const float payline = first.SlotHeight(SlotRotateComponent::kPayline);
            // The half symbol added to 250 counts a picture as visible while part of it still
            // reaches into the window.
            auto visible = [&](float y) { return std::abs(y - payline) < 250 + space / 2; };
            // Each symbol's height by its number, per reel, at the last frame.
            std::array<std::array<float, 12>, 3> last{};
            for (size_t i = 0; i < 3; ++i)
                for (int32_t n = 1; n <= 11; ++n)
                    last[i][static_cast<size_t>(n)] = Height(*reels_[i], n);
            int frames = 0;
            // The last reel sets the limit, with two frames to spare: a spin of 2.5 seconds at 60
            // fps would get 150 + 2 = 152 frames. A reel that never stops thus fails the count
            // below and does not hang the test.
            const int limit = static_cast<int>(std::ceil(reels_[2]->SpinSeconds() * fps)) + 2;
            std::array<float, 3> lastSpeed{};
            while (overs_ < 3 && frames < limit) {
                app_->Step(dt);
                ++frames;
                for (size_t i = 0; i < 3; ++i) {
                    // No symbol moves further in a frame than the reel's speed allows.
                    const float speed =
                        std::max(std::abs(lastSpeed[i]), std::abs(reels_[i]->speed));
                    // Takes the faster of the last two frames' speeds, as a reel may change speed
                    // within a frame, and adds 5 percent and one unit for rounding. A speed of
                    // 3000 at 30 fps allows 100 * 1.05 + 1 = 106.
                    const float maxStep = speed * dt * 1.05f + 1.0f;
                    lastSpeed[i] = reels_[i]->speed;
                    for (int32_t n = 1; n <= 11; ++n) {
                        const float y = Height(*reels_[i], n);
                        float& before = last[i][static_cast<size_t>(n)];
                        // A symbol in sight only ever glides, into rest too; it wraps out of sight.
                        if (visible(y) && visible(before)) {
                            ASSERT_LE(std::abs(y - before), maxStep)
                                << "reel " << i << " symbol " << n << " frame " << frames;
                        }
                        // Kept for hidden symbols too, so the jump of a wrap is never measured
                        // against a later frame.
                        before = y;
                    }
                }
            }
            ASSERT_EQ(overs_, 3) << "every reel stops, within its spin time";
            for (size_t i = 0; i < 3; ++i) {
                const SlotRotateComponent& reel = *reels_[i];
                EXPECT_TRUE(reel.isStop);
                EXPECT_EQ(reel.PaylineSymbol(), triple[i]);
                // Compared exactly, with no tolerance: small errors left by the frame steps must
                // not remain at rest.
                EXPECT_EQ(Height(reel, triple[i]), payline) << "centred on the payline";
                // The rest of the strip has to be in order as well, each entry of col on the slot
                // of its index.
                for (size_t k = 0; k < reel.col.size(); ++k)
                    EXPECT_EQ(reel.col[k].Get()->Position().y,
                              reel.SlotHeight(static_cast<int32_t>(k)));
            }
        }
    }
}

TEST_F(SlotReelTest, AReelRunsItsWholeSpinPassingTheTargetBeforeItSettles) {
    SlotRotateComponent& reel = *reels_[0];
    reel.ResetList();
    reel.SetInfo(4);
    const float payline = reel.SlotHeight(SlotRotateComponent::kPayline);
    int passes = 0;
    float before = Height(reel, 4);
    while (!reel.isStop) {
        app_->Step(1.0f / 60);
        const float y = Height(reel, 4);
        // The wrap back to the top goes upward and isn't counted. Coming down onto the payline to
        // land does count, so two passes mean one go-by and the landing.
        if (before > payline && y <= payline) ++passes;  // moving down across the payline
        if (!reel.isStop) {
            EXPECT_LT(reel.currentTime, reel.SpinSeconds());
        }
        before = y;
    }
    EXPECT_GE(passes, 2) << "the target goes by at least once before it lands";
    EXPECT_GE(reel.currentTime, reel.rotateTime + reel.settleTime);
    // Only this reel was given a symbol, so only one stop is reported.
    EXPECT_EQ(overs_, 1);
    // The spin feels like a machine: from the answer to the last reel at rest, 2 to 3 seconds.
    EXPECT_GE(reels_[2]->SpinSeconds(), 2.0f);
    EXPECT_LE(reels_[2]->SpinSeconds(), 3.0f);
}

TEST_F(SlotReelTest, ASymbolTheReelLacksLandsOnTheNeutralOneAndStillReportsTheStop) {
    SlotRotateComponent& reel = *reels_[1];
    reel.ResetList();
    // The strip holds the symbols 1 to 11, so 42 can't be found on it.
    reel.SetInfo(42);
    app_->Advance(reel.SpinSeconds() + 0.1);
    EXPECT_TRUE(reel.isStop);
    EXPECT_EQ(reel.PaylineSymbol(), SlotRotateComponent::kNeutralSymbol);
    EXPECT_EQ(overs_, 1);
}

}  // namespace
}  // namespace client::test
