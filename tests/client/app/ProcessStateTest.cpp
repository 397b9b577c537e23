/*
 * Dirties the process-wide singletons through a running shell, calls ResetProcessState once and
 * reads the state back. The singletons are shared by the cases of one test process, so whatever
 * outlives the reset would change the cases that run later. Event listeners, timers, the host, the
 * clock offset and the audio state are each set by hand first, while the asset roots were already
 * changed by the fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "client/app/ProcessState.h"
#include "client/app/core/Timers.h"
#include "client/app/events/GamesManager.h"
#include "client/app/sound/SoundManager.h"
#include "client/net/HttpManager.h"
#include "client/platform/AdMananger.h"
#include "client/platform/HostCallUtil.h"
#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/time/DeviceClock.h"
#include "support/RecordingHost.h"

namespace client::test {
namespace {

struct Listener {
    int calls = 0;
    void On(const BaseEvent&) { ++calls; }
    void Tick() { ++calls; }
};

class ProcessStateTest : public ShellFixture {};

TEST_F(ProcessStateTest, OneResetLeavesTheProcessAsAFreshOneHasIt) {
    Start();
    Listener l;
    // Both bindings hold the address of `l`, so they must be gone from the dispatchers and timers
    // before the case returns. They are kept in variables because Has is asked about the same
    // callback after the reset.
    const EventListener listener = EventListener::Bind<&Listener::On>(&l);
    const Callback tick = Callback::Bind<&Listener::Tick>(&l);
    host::RecordingHost recording;

    // Dirty every kind of process-wide state a case can leave behind.
    for (EventDispatcher* d : std::initializer_list<EventDispatcher*>{
             &GamesManager::Instance(), &GlobalDispatcher::Instance(), &HttpManager::Instance(),
             &AdMananger::Instance(), &HostCallUtil::Instance(), &ModuleManager::Instance()})
        d->AddEventListener(EventType::UPDATE_BUILD, listener);
    GamesManager::Instance().SetIsOpenLog(true);
    GamesManager::Instance().IsPlaying = true;
    HostCallUtil::Instance().SetHost(&recording);
    SetTimeout::Start(tick, 1.0f);
    SetInterval::Start(tick, 1.0f);
    engine::DeviceClock::Instance().Advance(3600);
    engine::Audio::Instance().SetVolume(engine::AudioChannel::Music, 0.2f);
    SoundManager::Instance().PlayMusic("BGM");

    // The app is still alive here, unlike in TearDown, which destroys it before resetting; the
    // Frame below steps that same app over the cleared state.
    ResetProcessState();

    for (EventDispatcher* d : std::initializer_list<EventDispatcher*>{
             &GamesManager::Instance(), &GlobalDispatcher::Instance(), &HttpManager::Instance(),
             &AdMananger::Instance(), &HostCallUtil::Instance(), &ModuleManager::Instance()})
        EXPECT_FALSE(d->HasEventListener(EventType::UPDATE_BUILD));
    EXPECT_FALSE(GamesManager::Instance().IsOpenLog());
    EXPECT_FALSE(GamesManager::Instance().IsPlaying);
    EXPECT_FALSE(engine::Log::Debug());
    EXPECT_FALSE(SetTimeout::Has(tick));
    EXPECT_FALSE(SetInterval::Has(tick));
    EXPECT_EQ(engine::DeviceClock::Instance().Offset(), 0);
    EXPECT_EQ(engine::Resources::Instance().Roots(), engine::Resources::DefaultRoots());
    EXPECT_EQ(engine::Audio::Instance().Volume(engine::AudioChannel::Music),
              engine::Audio::kDefaultMusicVolume);
    EXPECT_FALSE(engine::Audio::Instance().IsMusicPlaying());
    EXPECT_TRUE(engine::Audio::Instance().History().empty());
    // No call reaches the host that was set.
    const size_t calls = recording.Calls().size();
    (void)HostCallUtil::Instance().IsDebug();
    // Compared with the count taken just before, not with zero, because the host may have been
    // called while it was still set.
    EXPECT_EQ(recording.Calls().size(), calls);
    Frame();
    EXPECT_EQ(l.calls, 0);
}

}  // namespace
}  // namespace client::test
