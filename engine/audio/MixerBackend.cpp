/*
 * Plays clips through SDL_mixer, whose functions are reached via the table in MixerLibrary.
 * OpenMixerBackend brings up the library, SDL's audio subsystem and the device in that order and
 * builds the backend only when all three are there; the destructor closes the device and the
 * subsystem again. Clips are loaded on first use by Load, PlayMusic or PlayEffect and stay in two
 * maps, one for music and one for effects, until the backend goes.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MixerLibrary.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Only made once the library is open (OpenMixerBackend).
const MixerLibrary& Mix() {
    return *MixerLibrary::Open();
}

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix().FreeChunk(chunk); }
};
struct MusicDeleter {
    void operator()(Mix_Music* music) const { Mix().FreeMusic(music); }
};

constexpr int kEffectVoices = 16;  // effects overlap up to this many at once

// Maps 0..1 to the mixer's 0..128, rounded: 0.5 gives 64, and 1.7 is clamped to 128.
int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

class MixerBackend final : public AudioBackend {
  public:
    // Playback is halted first so that no clip is freed while in use. The maps are cleared by hand
    // because members are destroyed only after this body, when the mixer would already be closed.
    ~MixerBackend() override {
        Mix().HaltChannel(-1);
        Mix().HaltMusic();
        chunks_.clear();
        music_.clear();
        Mix().CloseAudio();
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    bool Load(AudioChannel channel, const std::string& path) override {
        return channel == AudioChannel::Music ? FindMusic(path) != nullptr
                                              : FindChunk(path) != nullptr;
    }

    bool PlayMusic(const std::string& path) override {
        Mix_Music* music = FindMusic(path);
        return music != nullptr && Mix().PlayMusic(music, -1) == 0;
    }
    void StopMusic() override { Mix().HaltMusic(); }
    bool IsMusicPlaying() const override {
        return Mix().PlayingMusic() != 0 && Mix().PausedMusic() == 0;
    }

    bool PlayEffect(const std::string& path) override {
        Mix_Chunk* chunk = FindChunk(path);
        // With every voice busy the effect is dropped: a late effect sounds wrong anyway.
        return chunk != nullptr && Mix().PlayChannel(-1, chunk, 0) >= 0;
    }
    void StopEffects() override { Mix().HaltChannel(-1); }

    void SetVolume(AudioChannel channel, float volume) override {
        if (channel == AudioChannel::Music) {
            Mix().VolumeMusic(MixVolume(volume));
        } else {
            // Channel -1 stands for all channels, so the volume reaches every voice at once, busy
            // ones included.
            Mix().Volume(-1, MixVolume(volume));
        }
    }

  private:
    Mix_Chunk* FindChunk(const std::string& path) {
        auto it = chunks_.find(path);
        if (it == chunks_.end()) {
            // A failed load is stored as a null pointer, so later calls for that path find the
            // entry and return nullptr without reading the file again.
            it = chunks_.emplace(path, Mix().LoadWAV(path.c_str())).first;
            if (!it->second)
                Log::WarnOnce("audio: cannot load clip " + path + ": " + Mix_GetError());
        }
        return it->second.get();
    }
    Mix_Music* FindMusic(const std::string& path) {
        auto it = music_.find(path);
        if (it == music_.end()) {
            it = music_.emplace(path, Mix().LoadMUS(path.c_str())).first;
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
    if (MixerLibrary::Open() == nullptr) return nullptr;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warn("audio: no sound device ({}); playing silently", SDL_GetError());
        return nullptr;
    }
    Mix().Init(MIX_INIT_OGG);
    if (Mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        Log::Warn("audio: cannot open the sound device ({}); playing silently", Mix_GetError());
        // What has been started is undone here, since no backend exists whose destructor would do
        // it.
        Mix().Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix().AllocateChannels(kEffectVoices);
    return std::make_unique<MixerBackend>();
}

}  // namespace engine
