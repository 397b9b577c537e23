/*
 * Turns SDL's event queue, clock and display settings into what the frame loop expects from its
 * platform. PollEvents drains the queue, translates the events of interest and drops the rest,
 * scaling pointer positions through ToPixels so that they share the pixel space of ScreenPixels.
 * It keeps no state beyond the reference to the window.
 */
#include "engine/render/SdlPlatform.h"

#include <SDL2/SDL.h>

#include "engine/render/SdlWindow.h"

namespace engine {

SdlPlatform::SdlPlatform(SdlWindow& window) : window_(window) {}

Vec2 SdlPlatform::ToPixels(int x, int y) const {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window_.Handle(), &ww, &wh);
    const Vec2 px = window_.PixelSize();
    // An 800-wide window with 1600 drawable pixels gives a factor of 2, so x = 100 becomes 200. A
    // window size of zero falls back to 1 instead of dividing by it.
    const float kx = ww > 0 ? px.x / static_cast<float>(ww) : 1.0f;
    const float ky = wh > 0 ? px.y / static_cast<float>(wh) : 1.0f;
    return {static_cast<float>(x) * kx, static_cast<float>(y) * ky};
}

void SdlPlatform::PollEvents(std::vector<InputEvent>& out) {
    SDL_Event e;
    // Inside the switch, break leads to the push_back below while continue fetches the next event
    // and drops this one. Events are appended; what out already holds is kept.
    while (SDL_PollEvent(&e) != 0) {
        InputEvent ev;
        switch (e.type) {
            case SDL_QUIT:
                ev.type = InputEvent::Type::Quit;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                ev.type = InputEvent::Type::FocusLost;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                ev.type = InputEvent::Type::FocusGained;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.windowID != window_.Id()) continue;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    ev.type = InputEvent::Type::FocusLost;
                } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                    ev.type = InputEvent::Type::FocusGained;
                } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    ev.type = InputEvent::Type::Resize;
                    // Read from the window in drawable pixels, since the event itself carries
                    // window coordinates.
                    ev.size = ScreenPixels();
                } else if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    // SDL normally posts SDL_QUIT as well when the last window closes, so one
                    // close can yield two Quit events.
                    ev.type = InputEvent::Type::Quit;
                } else {
                    continue;
                }
                break;
            case SDL_KEYDOWN:
                // Holding the key down sends repeats; skipping them makes one press one Back.
                if (e.key.repeat != 0) continue;
                if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) continue;
                ev.type = InputEvent::Type::Back;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.button != SDL_BUTTON_LEFT) continue;
                ev.type = e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Type::PointerDown
                                                        : InputEvent::Type::PointerUp;
                ev.pixel = ToPixels(e.button.x, e.button.y);
                break;
            case SDL_MOUSEMOTION:
                ev.type = InputEvent::Type::PointerMove;
                ev.pixel = ToPixels(e.motion.x, e.motion.y);
                break;
            default:
                continue;
        }
        out.push_back(ev);
    }
}

IntSize SdlPlatform::ScreenPixels() const {
    const Vec2 px = window_.PixelSize();
    return {static_cast<int>(px.x), static_cast<int>(px.y)};
}

float SdlPlatform::DotsPerInch() const {
    return window_.Dpi();
}

// The counter's starting point is arbitrary, so only differences between two readings mean
// something.
double SdlPlatform::MonotonicSeconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::SetVSync(bool on) {
    // Does nothing until a renderer exists for the window. SdlRenderer::ForWindow creates one with
    // vsync hinted off.
    if (SDL_Renderer* r = SDL_GetRenderer(window_.Handle())) SDL_RenderSetVSync(r, on ? 1 : 0);
}

void SdlPlatform::SetKeepScreenOn(bool on) {
    if (on) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

}  // namespace engine
