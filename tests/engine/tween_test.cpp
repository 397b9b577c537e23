/*
 * Steps the tween service in frames of 1/60 s and reads the animated nodes and callback counters
 * to check timing, end values, loops, sequences, kills, destroyed targets and reuse of finished
 * tweens. Update takes the scaled frame time first and the real one second; most tests pass the
 * same value for both. A tween is configured through chained calls before the next Update, and one
 * handed to a sequence plays at its place on that sequence's timeline. The final test goes through
 * the App's frame loop to cover tweens started from within a callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;

// Steps a service in whole frames of 1/60 s.
void StepFor(TweenService& tweens, float seconds) {
    // Rounds to the nearest frame, since float division can land just below a whole number and
    // truncating would lose a frame. 0.5 s gives 30 frames, 1.1 s gives 66.
    const int frames = static_cast<int>(std::lround(seconds / kFrame));
    for (int i = 0; i < frames; ++i) tweens.Update(kFrame, kFrame);
}

TEST(Ease, EveryNamedCurveStartsAtZeroEndsAtOneAndRoundTripsItsName) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_FLOAT_EQ(ApplyEase(e, 0), 0);
        EXPECT_FLOAT_EQ(ApplyEase(e, 1), 1);
        EXPECT_EQ(EaseFromName(EaseName(e)), e);
        const float mid = ApplyEase(e, 0.5f);
        EXPECT_TRUE(std::isfinite(mid));
        // Wide bounds on purpose: curves may leave the range 0 to 1 along the way, but not run
        // away.
        EXPECT_GT(mid, -1.0f);
        EXPECT_LT(mid, 2.0f);
    }
    // An unmatched name gives an empty optional and not some default curve.
    EXPECT_FALSE(EaseFromName("outQuad").has_value());
    // OutQuad is 1 - (1 - t)², so t = 0.5 gives 1 - 0.25 = 0.75.
    EXPECT_FLOAT_EQ(ApplyEase(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_LT(ApplyEase(Ease::InBack, 0.2f), 0.0f);   // pulls back first
    EXPECT_GT(ApplyEase(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST(Tween, EveryEaseReachesItsEndValueAtItsEndTimeAndCompletesOnce) {
    for (Ease e : kAllEases) {
        SCOPED_TRACE(std::string(EaseName(e)));
        TweenService tweens;
        Node node("n");
        node.SetPosition({10, 20});
        int completed = 0;
        tweens.Move(node, {110, -30}, 0.5f).SetEase(e).OnComplete([&] { ++completed; });
        // Half a second is 30 frames. After 29 the tween must still run, and the 30th must finish
        // it exactly, so rounding in the summed frame times may not push the end to frame 31.
        StepFor(tweens, 0.5f - kFrame);
        EXPECT_EQ(completed, 0);
        EXPECT_TRUE(tweens.IsTweening(node));
        StepFor(tweens, kFrame);
        EXPECT_EQ(completed, 1);
        EXPECT_FLOAT_EQ(node.Position().x, 110);
        EXPECT_FLOAT_EQ(node.Position().y, -30);
        StepFor(tweens, 1);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(tweens.ActiveCount(), 0u);
    }
}

TEST(Tween, PropertiesDelaysAndLoops) {
    TweenService tweens;
    Node node("n");
    // Fade works on this component's alpha, which is read back below.
    node.AddComponent<CanvasGroup>();
    tweens.Scale(node, 2.0f, 1.0f);
    tweens.Rotate(node, 90, 1.0f);
    tweens.Fade(node, 0.0f, 1.0f);
    tweens.Size(node, {300, 50}, 1.0f);
    // Starts after its delay and reads its start value then (x was moved meanwhile).
    tweens.MoveX(node, 100, 0.5f).SetDelay(0.5f);
    StepFor(tweens, 0.25f);
    // At 0.25 s the delayed move has not begun, so this x becomes its start value.
    node.SetPosition({50, 7});
    StepFor(tweens, 0.5f);
    // At 0.75 s the move is half done: halfway from 50 to 100 is 75. Had it kept the x of 0 from
    // its creation, it would be at 50.
    EXPECT_NEAR(node.Position().x, 75, 1.0f);
    // MoveX writes only x, so the y set by hand stays.
    EXPECT_FLOAT_EQ(node.Position().y, 7);
    StepFor(tweens, 0.25f);
    EXPECT_FLOAT_EQ(node.Scale().x, 2);
    EXPECT_FLOAT_EQ(node.Rotation(), 90);
    EXPECT_FLOAT_EQ(node.GetComponent<CanvasGroup>()->alpha, 0);
    EXPECT_EQ(node.StoredSize(), (Vec2{300, 50}));
    EXPECT_FLOAT_EQ(node.Position().x, 100);

    // Yoyo: forwards, back, forwards; ends at the end value after an odd count.
    node.SetPosition({0, 0});
    int done = 0;
    // Three passes of 0.5 s end at 1.5 s. The checks fall at 0.5 s (y = 10), 0.75 s (halfway back,
    // y = 5) and 1.75 s, past the end.
    tweens.MoveY(node, 10, 0.5f).SetLoops(3, LoopType::Yoyo).OnComplete([&] { ++done; });
    StepFor(tweens, 0.5f);
    EXPECT_FLOAT_EQ(node.Position().y, 10);
    StepFor(tweens, 0.25f);
    EXPECT_NEAR(node.Position().y, 5, 0.01f);
    StepFor(tweens, 1.0f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(node.Position().y, 10);

    // Infinite restart loops keep running until killed.
    node.SetRotation(0);
    // A loop count of -1 means no end. After 10.5 s the node is half way through its eleventh
    // turn, at 180 degrees.
    Tween spin = tweens.Rotate(node, 360, 1.0f).SetLoops(-1);
    StepFor(tweens, 10.5f);
    EXPECT_TRUE(spin.IsActive());
    EXPECT_NEAR(node.Rotation(), 180, 1.0f);
    spin.Kill();
    EXPECT_FALSE(spin.IsActive());
}

TEST(Tween, IgnoreTimeScaleRunsOnRealTime) {
    TweenService tweens;
    Node a("a"), b("b");
    tweens.MoveX(a, 100, 1.0f);
    tweens.MoveX(b, 100, 1.0f).SetIgnoreTimeScale();
    for (int i = 0; i < 60; ++i) tweens.Update(0, kFrame);  // the game is paused
    EXPECT_FLOAT_EQ(a.Position().x, 0);
    EXPECT_FLOAT_EQ(b.Position().x, 100);
}

TEST(Sequence, WaitsAndCallbacksFireAtTheirTimes) {
    TweenService tweens;
    Node node("n");
    // Moved forward before each Update, so a callback records the end of the frame it fires in.
    float now = 0;
    std::vector<std::pair<std::string, float>> fired;
    auto note = [&](std::string what) {
        // The name is captured by value because the returned callback outlives the parameter; the
        // list and the clock are shared by reference.
        return [&fired, &now, what] { fired.emplace_back(what, now); };
    };

    // Squash 0.2 s, wait 0.2 s, stretch 0.2 s with a callback beside it, wait 0.2 s, done.
    Tween seq = tweens.Sequence();
    // The timeline is squash 0 to 0.2, wait to 0.4, "mid", stretch and move together to 0.6, wait
    // to 0.8, "end". Join starts beside the last appended tween and so adds no length, while
    // InsertCallback takes an absolute time and may come last in the chain.
    seq.Append(tweens.Scale(node, Vec2{1.1f, 0.9f}, 0.2f).SetEase(Ease::OutCubic))
        .AppendInterval(0.2f)
        .AppendCallback(note("mid"))
        .Append(tweens.Scale(node, Vec2{0.9f, 1.1f}, 0.2f))
        .Join(tweens.MoveY(node, 40, 0.2f))
        .AppendInterval(0.2f)
        .AppendCallback(note("end"))
        .InsertCallback(0.1f, note("early"))
        .OnComplete(note("complete"));
    EXPECT_FLOAT_EQ(seq.Duration(), 0.8f);

    for (int i = 0; i < 60; ++i) {
        now += kFrame;
        tweens.Update(kFrame, kFrame);
        // A window of half a frame either way picks the single frame nearest 0.3 s, the 18th.
        if (std::abs(now - 0.3f) < kFrame / 2) {
            EXPECT_FLOAT_EQ(node.Scale().x, 1.1f);  // the wait holds the squash
        }
    }
    ASSERT_EQ(fired.size(), 4u);
    const std::pair<const char*, float> want[] = {
        {"early", 0.1f}, {"mid", 0.4f}, {"end", 0.8f}, {"complete", 0.8f}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(fired[i].first, want[i].first);
        // A callback fires in a frame that reaches its time, so it may be off by up to one frame.
        EXPECT_NEAR(fired[i].second, want[i].second, kFrame);
    }
    EXPECT_EQ(node.Scale(), (Vec2{0.9f, 1.1f}));
    EXPECT_FLOAT_EQ(node.Position().y, 40);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Sequence, RestartLoopsReplayCallbacksAndKillingStopsThem) {
    TweenService tweens;
    Node node("n");
    int ticks = 0;
    Tween seq = tweens.Sequence();
    // The callback sits at the end of a 0.25 s loop, so 1.1 s contains four of them, at 0.25, 0.5,
    // 0.75 and 1.0.
    seq.Append(tweens.MoveX(node, 10, 0.25f)).AppendCallback([&] { ++ticks; }).SetLoops(-1);
    StepFor(tweens, 1.1f);
    EXPECT_EQ(ticks, 4);
    seq.Kill();
    StepFor(tweens, 1.0f);
    EXPECT_EQ(ticks, 4);
}

TEST(Tween, KillingATargetsTweensStopsThem) {
    TweenService tweens;
    Node node("n"), other("other");
    int completions = 0;
    tweens.MoveX(node, 100, 1.0f).OnComplete([&] { ++completions; });
    tweens.Scale(node, 3.0f, 1.0f).OnComplete([&] { ++completions; });
    tweens.MoveX(other, 100, 1.0f);
    StepFor(tweens, 0.5f);
    const float x = node.Position().x;

    // The return value is the number of tweens killed; the property filter spares the move on the
    // same node.
    EXPECT_EQ(tweens.KillTweensOf(node, TweenProperty::Scale), 1);
    const float s = node.Scale().x;
    StepFor(tweens, 0.1f);
    EXPECT_FLOAT_EQ(node.Scale().x, s);  // the scale stopped, the move goes on
    EXPECT_GT(node.Position().x, x);

    // Only the move is left on this node, hence 1. The tween on the other node must run on to 100.
    EXPECT_EQ(tweens.KillTweensOf(node), 1);
    const float stopped = node.Position().x;
    StepFor(tweens, 1.0f);
    EXPECT_FLOAT_EQ(node.Position().x, stopped);
    // A plain kill does not count as completion, so neither callback has run.
    EXPECT_EQ(completions, 0);
    EXPECT_FLOAT_EQ(other.Position().x, 100);

    // Killing with completion jumps to the end and runs the callback once.
    tweens.MoveX(node, -50, 1.0f).OnComplete([&] { ++completions; });
    StepFor(tweens, 0.2f);
    EXPECT_EQ(tweens.KillTweensOf(node, /*complete=*/true), 1);
    EXPECT_FLOAT_EQ(node.Position().x, -50);
    EXPECT_EQ(completions, 1);
    StepFor(tweens, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST(Tween, KillingWithCompletionFiresTheSequencesRemainingCallbacks) {
    TweenService tweens;
    Node node("n");
    std::vector<int> calls;
    Tween seq = tweens.Sequence();
    // SetTarget ties the sequence to the node, which lets KillTweensOf find it.
    seq.SetTarget(node)
        .AppendCallback([&] { calls.push_back(1); })
        .Append(tweens.MoveX(node, 20, 1.0f))
        .AppendCallback([&] { calls.push_back(2); })
        .OnComplete([&] { calls.push_back(3); });
    // Callback 1 has fired by now, so completing must add 2 and 3 in order without repeating 1.
    StepFor(tweens, 0.5f);
    tweens.KillTweensOf(node, true);
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(node.Position().x, 20);
}

TEST(Tween, ATweenOnADestroyedNodeEndsQuietly) {
    Node root("root");
    // Declared after root, so the service is destroyed before the nodes.
    TweenService tweens;
    Node* doomed = root.CreateChild("doomed");
    int completions = 0;
    tweens.MoveX(*doomed, 100, 1.0f).OnComplete([&] { ++completions; });
    Tween seq = tweens.Sequence();
    seq.SetTarget(*doomed).AppendInterval(0.5f).AppendCallback([&] { ++completions; });
    StepFor(tweens, 0.2f);
    // One frame runs between Destroy and FlushDestroyed and two seconds after them, so the service
    // has to cope with the target in both states. Neither callback was due at 0.2 s, and both
    // would be by the end.
    doomed->Destroy();
    StepFor(tweens, kFrame);
    Node::FlushDestroyed();
    StepFor(tweens, 2.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, FinishedTweensAreReusedFromThePool) {
    TweenService tweens;
    Node node("n");
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 20; ++i) tweens.MoveX(node, static_cast<float>(i), 0.1f);
        StepFor(tweens, 0.2f);
    }
    // Each round's 20 tweens last 0.1 s and are finished before the next round, so 100 tweens need
    // only 20 slots.
    EXPECT_EQ(tweens.PoolSize(), 20u);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST(Tween, HandlesOutliveTheirService) {
    Tween stale;
    {
        TweenService tweens;
        // Declared after the service, so the node goes first while its tween is still active.
        Node node("n");
        stale = tweens.MoveX(node, 1, 1);
        EXPECT_TRUE(stale.IsActive());
    }
    EXPECT_FALSE(stale.IsActive());
    // On a dead handle SetEase does nothing but still returns something to chain on.
    stale.SetEase(Ease::OutQuad).Kill();  // harmless
}

class FrameLoopTweens : public test::SceneFixture {};

TEST_F(FrameLoopTweens, CompletionCallbacksMayStartTweensThatRunFromTheNextFrame) {
    Node* n = root().CreateChild("n");
    int second = 0;
    app().Tweens().MoveX(*n, 10, 0.1f).OnComplete([&] {
        app().Tweens().MoveX(*n, 20, 0.1f).OnComplete([&] { ++second; });
    });
    // 0.1 s is 6 frames. An x of exactly 10 here shows that the tween created in the callback has
    // not moved in its own frame; it then needs frames 7 to 12, and the 13th is slack.
    Frames(6);
    EXPECT_FLOAT_EQ(n->Position().x, 10);
    Frames(7);
    EXPECT_EQ(second, 1);
    EXPECT_FLOAT_EQ(n->Position().x, 20);
}

}  // namespace
}  // namespace engine
