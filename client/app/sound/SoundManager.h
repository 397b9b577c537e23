#pragma once

#include <string>
#include <string_view>

#include "client/app/core/SingletonInstance.h"

namespace client {

// The game's sound: one looping music channel and one channel of overlapping short effects, both
// silenced by the player's sound switch (PrefsManager::IsSoundOn). Clips are named by SoundName.
class SoundManager : public SingletonInstance<SoundManager> {
  public:
    // Opens the audio channels if nobody has (a run without a sound device falls back to the
    // silent backend) and sets both to full volume. Neither channel starts by itself.
    void Setup();

    // Makes "Sound/<name>" the music and plays it when sound is on and it is new or not playing;
    // the music already playing is never restarted. A missing clip changes nothing.
    void PlayMusic(std::string_view name);
    // Resumes the current music (after an advertisement) when sound is on.
    void PlayMusic();
    void StopMusic();
    bool IsPlayingMusic() const;
    // Plays "Sound/<name>" once on the effects channel when sound is on.
    void PlaySound(std::string_view name);
    void StopSounds();
    // Flips the sound switch, stopping or resuming the music with it.
    void SetSoundEnabled();

    // The file of the current music clip; empty while none is set.
    const std::string& MusicClip() const { return musicClip_; }

  private:
    std::string musicClip_;
};

}  // namespace client
