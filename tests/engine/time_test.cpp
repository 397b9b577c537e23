#include <gtest/gtest.h>

#include <vector>

#include "engine/time/DeviceClock.h"
#include "engine/time/GameClock.h"
#include "engine/time/TimerService.h"
#include "support/SceneFixture.h"

namespace engine {
namespace {

using test::SceneFixture;

TEST(GameClock, ScalesDeltaAndPausesAtZero) {
    GameClock clock;
    clock.Advance(0.5f);
    clock.SetTimeScale(2);
    clock.Advance(0.25f);
    EXPECT_FLOAT_EQ(clock.DeltaTime(), 0.5f);
    clock.SetTimeScale(0);
    clock.Advance(1);
    clock.SetTimeScale(-3);  // clamped to a pause
    clock.Advance(1);
    clock.Advance(-1);  // a clock never runs backwards
    EXPECT_DOUBLE_EQ(clock.Time(), 1.0);
    EXPECT_DOUBLE_EQ(clock.UnscaledTime(), 2.75);
    EXPECT_EQ(clock.FrameCount(), 5u);
}

TEST(DeviceClock, OffsetAndPinMoveTheReading) {
    DeviceClock& clock = DeviceClock::Instance();
    clock.Reset();
    const double before = clock.Now();
    clock.Advance(3600);
    EXPECT_NEAR(clock.Now() - before, 3600, 5);
    clock.Pin(1'000'000.0);
    EXPECT_DOUBLE_EQ(clock.Now(), 1'003'600.0);
    clock.Reset();
    EXPECT_NEAR(clock.Now(), before, 5);
}

TEST(Timers, RestartingAKeyReplacesItsTimer) {
    TimerService timers;
    int key = 0, runs = 0;
    timers.Once({&key}, 1.0f, [&] { ++runs; });
    timers.Update(0.5f, 0.5f);
    timers.Once({&key}, 1.0f, [&] { ++runs; });  // restarts the countdown
    timers.Update(0.6f, 0.6f);
    EXPECT_EQ(runs, 0);
    timers.Update(0.5f, 0.5f);
    EXPECT_EQ(runs, 1);
    timers.Update(5, 5);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(timers.Count(), 0u);
}

TEST(Timers, CallbacksMayRearmAndClearTimers) {
    TimerService timers;
    int self = 0, victim = 0, every = 0, selfRuns = 0, everyRuns = 0;
    std::vector<char> order;
    // A one-shot that starts itself again keeps the new timer.
    std::function<void()> rearm = [&] {
        order.push_back('s');
        if (++selfRuns < 3) timers.Once({&self}, 1.0f, rearm);
    };
    timers.Once({&self}, 1.0f, rearm);
    // Due at 1.9, in the same frame as the repeating timer's second run (1.4), which clears it
    // before its turn: it never runs.
    timers.Once({&victim}, 1.9f, [&] { order.push_back('v'); });
    timers.Every({&every}, 0.7f, [&] {
        order.push_back('e');
        if (++everyRuns == 2) timers.Clear({&victim});
    });
    timers.Update(1, 1);  // e 0.7, s 1.0
    timers.Update(1, 1);  // e 1.4, (v 1.9 cleared), s 2.0
    timers.Update(1, 1);  // e 2.1, e 2.8, s 3.0 (no more re-arming)
    EXPECT_EQ(order, (std::vector<char>{'e', 's', 'e', 's', 'e', 'e', 's'}));
    EXPECT_EQ(timers.Count(), 1u);  // the repeating one
}

TEST(Timers, CallbacksStartingManyTimersLeaveTheRunningOnesIntact) {
    // Two timers fall due together; the first starts many new ones (growing the service's
    // storage while the due list is walked), the second must still run once.
    TimerService timers;
    int a = 0, b = 0, runsB = 0, started = 0;
    std::vector<int> keys(64);
    timers.Once({&a}, 1.0f, [&] {
        for (int& k : keys) timers.Once({&k}, 5.0f, [&] { ++started; });
    });
    timers.Once({&b}, 1.0f, [&] { ++runsB; });
    timers.Update(1, 1);
    EXPECT_EQ(runsB, 1);
    EXPECT_EQ(timers.Count(), keys.size());
    timers.Update(5, 5);
    EXPECT_EQ(started, 64);
}

TEST(Timers, RepeatingTimerCatchesUpAfterALongFrame) {
    TimerService timers;
    int key = 0, runs = 0;
    timers.Every({&key}, 1.0f, [&] { ++runs; });
    timers.Update(3.5f, 3.5f);
    EXPECT_EQ(runs, 3);
    timers.Update(0.5f, 0.5f);
    EXPECT_EQ(runs, 4);
    EXPECT_NEAR(timers.Remaining({&key}), 1.0f, 1e-4);
}

class FrameLoopTimers : public SceneFixture {};

TEST_F(FrameLoopTimers, PausedClockHoldsScaledTimersButNotUnscaledOnes) {
    int scaledKey = 0, realKey = 0, scaled = 0, real = 0;
    app().Timers().Every({&scaledKey}, 1.0f, [&] { ++scaled; });
    app().Timers().Every(
        {&realKey}, 1.0f, [&] { ++real; }, /*ignoreTimeScale=*/true);
    app().Advance(2.01);
    EXPECT_EQ(scaled, 2);
    app().Clock().SetTimeScale(0);
    app().Advance(5);
    EXPECT_EQ(scaled, 2);  // no progress while paused
    EXPECT_EQ(real, 7);
    app().Clock().SetTimeScale(1);
    app().Advance(1);
    EXPECT_EQ(scaled, 3);
}

TEST_F(FrameLoopTimers, NextFrameCallbackSchedulingItselfRunsOncePerFrame) {
    std::vector<uint64_t> frames;
    int key = 0;
    std::function<void()> again = [&] {
        frames.push_back(app().Clock().FrameCount());
        app().Hooks().nextFrame.Add({&key}, again);
    };
    app().Hooks().nextFrame.Add({&key}, again);
    Frames(4);
    EXPECT_EQ(frames, (std::vector<uint64_t>{1, 2, 3, 4}));
}

TEST_F(FrameLoopTimers, AdvanceMovesTheDeviceClockWithTheGameClock) {
    DeviceClock::Instance().Pin(5000.0);
    const double before = DeviceClock::Instance().Now();
    app().Advance(10);
    EXPECT_NEAR(DeviceClock::Instance().Now() - before, 10, 1e-6);
    EXPECT_NEAR(app().Clock().Time(), 10, 1e-3);
    DeviceClock::Instance().Reset();
}

}  // namespace
}  // namespace engine
