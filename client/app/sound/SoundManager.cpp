/*
 * Plays music and effects through the engine's audio, subject to the player's sound switch.
 * musicClip_ remembers the chosen music separately from whether it is playing, so the music can be
 * started again after a stop or once sound is switched back on.
 */
#include "client/app/sound/SoundManager.h"

#include "client/app/resources/AssetPathUtil.h"
#include "client/app/resources/ResourceManager.h"
#include "client/prefs/PrefsManager.h"
#include "engine/audio/Audio.h"

namespace client {

namespace {
bool SoundOn() {
    return PrefsManager::Instance().IsSoundOn();
}
}  // namespace

void SoundManager::Setup() {
    engine::Audio& audio = engine::Audio::Instance();
    if (!audio.IsOpen()) audio.Init(false);
    // The game's clips are mixed to be played as they are, music included.
    audio.SetVolume(engine::AudioChannel::Music, 1);
    audio.SetVolume(engine::AudioChannel::Effects, 1);
    // Fresh channels: no clip set, nothing playing.
    if (!musicClip_.empty()) audio.StopMusic();
    musicClip_.clear();
}

void SoundManager::PlayMusic(std::string_view name) {
    const std::string* clip = ResourceManager::GetAudio(AssetPathUtil::GetSound(name));
    if (clip == nullptr) return;
    const bool changed = *clip != musicClip_;
    // Recorded even while sound is off, so that switching it on later starts this clip and not the
    // previous one.
    if (changed) musicClip_ = *clip;
    if (SoundOn() && (changed || !engine::Audio::Instance().IsMusicPlaying()))
        engine::Audio::Instance().PlayMusic(musicClip_);
}

void SoundManager::PlayMusic() {
    if (SoundOn() && !IsPlayingMusic() && !musicClip_.empty())
        engine::Audio::Instance().PlayMusic(musicClip_);
}

void SoundManager::StopMusic() {
    // The clip name is kept, which is what lets PlayMusic() without a name start it again.
    if (!musicClip_.empty()) engine::Audio::Instance().StopMusic();
}

bool SoundManager::IsPlayingMusic() const {
    return !musicClip_.empty() && engine::Audio::Instance().IsMusicPlaying();
}

void SoundManager::PlaySound(std::string_view name) {
    if (!SoundOn()) return;
    if (const std::string* clip = ResourceManager::GetAudio(AssetPathUtil::GetSound(name)))
        engine::Audio::Instance().PlayEffect(*clip);
}

void SoundManager::StopSounds() {
    engine::Audio::Instance().StopEffects();
}

void SoundManager::SetSoundEnabled() {
    PrefsManager& prefs = PrefsManager::Instance();
    // Read before the switch flips, since it decides what to do afterwards: music that was playing
    // is stopped when sound goes off, and silent music is started when it comes on.
    const bool wasPlaying = IsPlayingMusic();
    prefs.SetIsSoundOn(!prefs.IsSoundOn());
    if (prefs.IsSoundOn() && !wasPlaying) PlayMusic();
    if (!prefs.IsSoundOn() && wasPlaying) StopMusic();
}

}  // namespace client
