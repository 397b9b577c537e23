#pragma once

#include <memory>
#include <string>

#include "engine/audio/Audio.h"

namespace engine {

// Where `Audio` sends its clips: the sound device, or nothing at all. Clips are loaded by full
// path; a backend caches each load, failed ones included.
class AudioBackend {
  public:
    virtual ~AudioBackend() = default;
    virtual bool Load(AudioChannel channel, const std::string& path) = 0;
    virtual bool PlayMusic(const std::string& path) = 0;  // looping
    virtual void StopMusic() = 0;
    virtual bool IsMusicPlaying() const = 0;
    virtual bool PlayEffect(const std::string& path) = 0;
    virtual void StopEffects() = 0;
    virtual void SetVolume(AudioChannel channel, float volume) = 0;
};

}  // namespace engine

namespace engine {

// The sound device through SDL_mixer; nullptr (and one log line) when no device opens.
std::unique_ptr<AudioBackend> OpenMixerBackend();
// Plays nothing; checks that each clip is a readable WAV or OGG file, as the device would.
std::unique_ptr<AudioBackend> MakeSilentBackend();

}  // namespace engine
