/*
 * Loads the SDL_mixer shared library at run time and fills a table with the addresses of its
 * functions. The table is all or nothing: Open hands it out only when every lookup succeeded, so
 * callers test one pointer and not each function.
 */
#include "engine/audio/MixerLibrary.h"

#include <dlfcn.h>

#include <optional>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The library's name for its 2.x series, as the linker would have recorded it.
constexpr const char* kMixerFile = "libSDL2_mixer-2.0.so.0";

// F is deduced from the field passed in, so the untyped address is cast to exactly the type that
// SDL_mixer's header declares for it.
template <typename F>
bool Find(void* library, const char* name, F* out) {
    *out = reinterpret_cast<F>(dlsym(library, name));
    if (*out == nullptr) Log::Warn("audio: the sound mixer has no {}; playing silently", name);
    return *out != nullptr;
}

std::optional<MixerLibrary> Load() {
    // Kept open for the process: clips and the device may be in use until its very end.
    void* library = dlopen(kMixerFile, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* why = dlerror();
        Log::Warn("audio: no sound mixer ({}); playing silently",
                  why != nullptr ? why : kMixerFile);
        return std::nullopt;
    }
    MixerLibrary m;
    // The && chain stops at the first missing function, which keeps it to one warning.
    const bool all =
        Find(library, "Mix_Init", &m.Init) && Find(library, "Mix_Quit", &m.Quit) &&
        Find(library, "Mix_OpenAudio", &m.OpenAudio) &&
        Find(library, "Mix_CloseAudio", &m.CloseAudio) &&
        Find(library, "Mix_AllocateChannels", &m.AllocateChannels) &&
        Find(library, "Mix_LoadWAV", &m.LoadWAV) && Find(library, "Mix_LoadMUS", &m.LoadMUS) &&
        Find(library, "Mix_FreeChunk", &m.FreeChunk) &&
        Find(library, "Mix_FreeMusic", &m.FreeMusic) &&
        Find(library, "Mix_PlayChannel", &m.PlayChannel) &&
        Find(library, "Mix_HaltChannel", &m.HaltChannel) &&
        Find(library, "Mix_Volume", &m.Volume) && Find(library, "Mix_PlayMusic", &m.PlayMusic) &&
        Find(library, "Mix_HaltMusic", &m.HaltMusic) &&
        Find(library, "Mix_PlayingMusic", &m.PlayingMusic) &&
        Find(library, "Mix_PausedMusic", &m.PausedMusic) &&
        Find(library, "Mix_VolumeMusic", &m.VolumeMusic);
    if (!all) {
        dlclose(library);
        return std::nullopt;
    }
    return m;
}

}  // namespace

const MixerLibrary* MixerLibrary::Open() {
    // A local static is initialised once, even with several threads calling; a failed load is kept
    // as nullopt too, so it is not tried again.
    static const std::optional<MixerLibrary> library = Load();
    return library ? &*library : nullptr;
}

}  // namespace engine
