/*
 * Opens, measures and closes one SDL window. Open starts the video subsystem, creates the window
 * and hands it to an SdlWindow, whose destructor undoes those steps. SDL counts subsystem starts,
 * so a successful one is paired with one quit, on the failure path too.
 */
#include "engine/render/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {

// The default window: a 9:16 portrait that takes most of the desktop's height.
void DefaultSize(int* w, int* h) {
    // A usable height of 1040 gives a window 936 high and 526 wide, as the integer divisions round
    // down.
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) {
        *w = 450;
        *h = 800;
        return;
    }
    *h = std::clamp(usable.h * 9 / 10, 320, 1280);
    *w = std::min(*h * 9 / 16, usable.w);
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::Open(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error("window: no display: {}", SDL_GetError());
        return nullptr;
    }
    int w = options.width, h = options.height;
    // One missing side replaces both, so a lone width or height is ignored.
    if (w <= 0 || h <= 0) DefaultSize(&w, &h);
    SDL_Window* window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w,
                         h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window == nullptr) {
        Log::Error("window: could not be opened: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A game that is played without touching the keyboard must not blank the screen.
    SDL_DisableScreenSaver();
    auto result = std::make_unique<SdlWindow>(Key{});
    result->window_ = window;
    return result;
}

SdlWindow::~SdlWindow() {
    if (window_ == nullptr) return;
    // The window has to go before the video subsystem that owns its display connection.
    SDL_DestroyWindow(window_);
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

uint32_t SdlWindow::Id() const {
    return SDL_GetWindowID(window_);
}

Vec2 SdlWindow::PixelSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

float SdlWindow::Dpi() const {
    float ddpi = 0, hdpi = 0, vdpi = 0;
    // A failed lookup gives a negative index, which becomes display 0.
    const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
    if (SDL_GetDisplayDPI(display, &ddpi, &hdpi, &vdpi) != 0 || !(ddpi > 0)) return 96;
    return ddpi;
}

}  // namespace engine
