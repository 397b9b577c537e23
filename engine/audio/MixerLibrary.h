#pragma once

// The sound mixer library, opened the first time sound is wanted rather than linked: a run that
// plays silently (headless, the tests) never loads it, nor the many codec libraries it pulls in.
//
//     const MixerLibrary* mix = MixerLibrary::Open();   // nullptr: no mixer on this machine
//     if (mix) mix->HaltMusic();

#include <SDL2/SDL_mixer.h>

namespace engine {

struct MixerLibrary {
    decltype(&Mix_Init) Init = nullptr;
    decltype(&Mix_Quit) Quit = nullptr;
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_LoadWAV) LoadWAV = nullptr;
    decltype(&Mix_LoadMUS) LoadMUS = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_FreeMusic) FreeMusic = nullptr;
    decltype(&Mix_PlayChannel) PlayChannel = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
    decltype(&Mix_PlayMusic) PlayMusic = nullptr;
    decltype(&Mix_HaltMusic) HaltMusic = nullptr;
    decltype(&Mix_PlayingMusic) PlayingMusic = nullptr;
    decltype(&Mix_PausedMusic) PausedMusic = nullptr;
    decltype(&Mix_VolumeMusic) VolumeMusic = nullptr;

    // The library with every function found, opened once and kept for the rest of the process;
    // nullptr (with one warning) when it or one of its functions is missing.
    [[nodiscard]] static const MixerLibrary* Open();
};

}  // namespace engine
