// The tapping fingers: the guide's one-second press cycle and the automatic-merge hint's two taps
// that end with AUTO_MERGE_FINGER_TAP_OVER.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "client/app/events/GamesManager.h"
#include "client/rewards/AutoMergeGuideComponent.h"
#include "client/rewards/FingerClickAnimation.h"
#include "engine/ui/Image.h"
#include "tests/client/app/ShellFixture.h"

namespace client::test {
namespace {

// Runs the finger animations frame by frame on nodes built by hand and samples which picture the
// finger shows. Sixty frames make one second here. Samples fall well inside each half second, so a
// frame of drift at a switch does not matter. Each test hides its node before adding the
// animation, then shows it to start a cycle at a known moment.
class FingerAnimationsTest : public ShellFixture {
  protected:
    void SetUp() override {
        ShellFixture::SetUp();
        Start();
    }
    // A finger with its raised picture "up" and its pressed child "down", inactive at first.
    engine::Node* MakeFinger(engine::Node& parent) {
        engine::Node* finger = parent.AddChild(std::make_unique<engine::Node>("finger"));
        finger->AddComponent<engine::Image>()->picture = "up";
        engine::Node* pressed = finger->AddChild(std::make_unique<engine::Node>("pressed"));
        pressed->AddComponent<engine::Image>()->picture = "down";
        pressed->SetActive(false);
        return finger;
    }
    // Reads the finger's own Image, so a press counts only when the parent's picture becomes
    // "down"; activating the child would not satisfy it.
    static std::string Picture(const engine::Node* n) {
        return n->GetComponent<engine::Image>()->picture;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
};

TEST_F(FingerAnimationsTest, TheGuidesFingerIsPressedForHalfOfEachSecond) {
    engine::Node* finger = MakeFinger(*UILayer());
    finger->SetActive(false);
    finger->AddComponent<FingerClickAnimation>();
    finger->SetActive(true);
    EXPECT_EQ(Picture(finger), "down");
    for (int second = 0; second < 3; ++second) {
        SCOPED_TRACE(second);
        // Samples at frames 20 and 40 of the second, ten either side of the switch at 30; the last
        // 20 complete it.
        Frames(20);
        EXPECT_EQ(Picture(finger), "down");
        Frames(20);
        EXPECT_EQ(Picture(finger), "up");
        Frames(20);
    }
}

TEST_F(FingerAnimationsTest, TheAutoMergeHintTapsTwiceThenSaysSoAndStopsWhenHidden) {
    int over = 0;
    struct Counter {
        int* n;
        void On(const BaseEvent&) { ++*n; }
    } counter{&over};
    GlobalDispatcher::Instance().AddEventListener(EventType::AUTO_MERGE_FINGER_TAP_OVER,
                                                  EventListener::Bind<&Counter::On>(&counter));
    engine::Node* hint = UILayer()->AddChild(std::make_unique<engine::Node>("hint"));
    engine::Node* finger = MakeFinger(*hint);
    hint->SetActive(false);
    hint->AddComponent<AutoMergeGuideComponent>();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        hint->SetActive(true);
        EXPECT_EQ(Picture(finger), "up");
        const char* expected[] = {"up", "down", "up", "down"};
        for (const char* picture : expected) {
            // Samples at frames 15, 45, 75 and 105, the middle of each half second.
            Frames(15);
            EXPECT_EQ(Picture(finger), picture);
            Frames(15);
        }
        // Two frames of slack past frame 120 for the event to arrive.
        Frames(2);
        EXPECT_EQ(over, run + 1) << "after four half seconds";
        Frames(120);
        EXPECT_EQ(over, run + 1) << "once per showing";
        hint->SetActive(false);
    }
    // Hidden half way, it never finishes.
    hint->SetActive(true);
    // Frame 45 is inside the first press, 75 frames short of the end.
    Frames(45);
    hint->SetActive(false);
    // Long enough to finish had the taps kept running; the count stays at the two full showings.
    Frames(120);
    EXPECT_EQ(over, 2);
    // The dispatcher outlives this test, but counter is a local, so its listener must go before it
    // does.
    GlobalDispatcher::Instance().RemoveEventListener(EventType::AUTO_MERGE_FINGER_TAP_OVER,
                                                     EventListener::Bind<&Counter::On>(&counter));
}

}  // namespace
}  // namespace client::test
