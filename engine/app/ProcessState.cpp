/*
 * Brings the engine's singletons back to their starting values one after another, in a fixed list
 * of calls.
 */
#include "engine/app/ProcessState.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/render/Pictures.h"
#include "engine/resources/Resources.h"
#include "engine/time/DeviceClock.h"

namespace engine {

void ResetProcessState() {
    DeviceClock::Instance().Reset();
    Resources& resources = Resources::Instance();
    resources.SetRoots(Resources::DefaultRoots());
    resources.ClearCaches();
    Pictures::Instance().Clear();
    Audio& audio = Audio::Instance();
    // The stops come before ClearHistory: silent runs record stops as events, so a history cleared
    // first would still end up holding them.
    audio.StopMusic();
    audio.StopEffects();
    audio.ClearHistory();
    audio.SetVolume(AudioChannel::Music, Audio::kDefaultMusicVolume);
    audio.SetVolume(AudioChannel::Effects, Audio::kDefaultEffectsVolume);
    HttpClient::Instance().CancelAll();
    Log::SetDebug(false);
}

}  // namespace engine
