/*
 * Plays clips through SDL_mixer, with music on its single stream and effects on a pool of
 * channels. OpenMixerBackend starts the audio system first and only then creates the object, whose
 * destructor undoes those steps. Load and the play methods share two caches keyed by path, so a
 * clip loaded ahead needs no new load when it is played.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix_FreeMusic(music); }
};

constexpr int kEffectVoices = 16;  // effects overlap up to this many at once

// Maps 0..1 to SDL_mixer's whole-number range, rounding to the nearest step: with a maximum of
// 128, 0.3 gives 38.4 and so 38.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
  public:
    ~MixerBackend() override {
        // The order matters: playback stops before the clips are freed, and the clips are freed
        // while the mixer is still open.
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        chunks_.clear();
        music_.clear();
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Load(AudioChannel channel, const std::string& path) override {
        return channel == AudioChannel::Music ? FindMusic(path) != nullptr
                                              : FindChunk(path) != nullptr;
    }

    bool PlayMusic(const std::string& path) override {
        Mix_Music* music = FindMusic(path);
        return music != nullptr && Mix_PlayMusic(music, -1) == 0;
    }
    void StopMusic() override { Mix_HaltMusic(); }
    bool IsMusicPlaying() const override {
        // Mix_PlayingMusic also counts paused music, so the pause is tested separately.
        return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    bool PlayEffect(const std::string& path) override {
        Mix_Chunk* chunk = FindChunk(path);
        // With every voice busy the effect is dropped: a late effect sounds wrong anyway.
        return chunk != nullptr && Mix_PlayChannel(-1, chunk, 0) >= 0;
    }
    void StopEffects() override { Mix_HaltChannel(-1); }

    void SetVolume(AudioChannel channel, float volume) override {
        if (channel == AudioChannel::Music) {
            Mix_VolumeMusic(MixVolume(volume));
        } else {
            // Channel -1 addresses all of them, so effects already sounding change too.
            Mix_Volume(-1, MixVolume(volume));
        }
    }

  private:
    // A failed load is stored as a null pointer, so later calls answer null without trying the
    // file again. The cache keeps ownership, and the pointer stays valid until the backend is
    // destroyed.
    Mix_Chunk* FindChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) {
            it = chunks_.emplace(path, Mix_LoadWAV(path.c_str())).first;
            if (!it->second)
                Log::WarnOnce("audio: cannot load clip " + path + ": " + Mix_GetError());
        }
        return it->second.get();
    }
    Mix_Music* FindMusic(const std::string& path) {
        auto it = music_.find(path);
        if (it == music_.end()) {
            it = music_.emplace(path, Mix_LoadMUS(path.c_str())).first;
            if (!it->second)
                Log::WarnOnce("audio: cannot load music " + path + ": " + Mix_GetError());
        }
        return it->second.get();
    }

    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>> chunks_;
    std::unordered_map<std::string, std::unique_ptr<Mix_Music, MusicDeleter>> music_;
};

}  // namespace

std::unique_ptr<AudioBackend> OpenMixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio: no sound device ({}); playing silently", SDL_GetError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warn("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        // What was started above is released here, because no MixerBackend exists yet whose
        // destructor would do it.
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kEffectVoices);
    return std::make_unique<MixerBackend>();
}

}  // namespace engine
