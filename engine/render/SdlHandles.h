#pragma once

// Owning handles for SDL objects. Included only by the engine's SDL-facing sources.
#include <SDL2/SDL.h>

#include <memory>

namespace engine {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct SdlTextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
struct SdlRendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct SdlWindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, SdlTextureDeleter>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlRendererDeleter>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlWindowDeleter>;

// Every surface the engine keeps is converted to this format: bytes R, G, B, A in memory.
inline SurfacePtr ToRgba32(SDL_Surface* owned) {
    SurfacePtr in(owned);
    if (!in) return nullptr;
    if (in->format->format == SDL_PIXELFORMAT_RGBA32) return in;
    return SurfacePtr(SDL_ConvertSurfaceFormat(in.get(), SDL_PIXELFORMAT_RGBA32, 0));
}

}  // namespace engine
