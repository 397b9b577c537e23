#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

struct SDL_Window;

namespace engine {

// The game's desktop window: resizable, portrait by default, screensaver off while it is open.
// Opening it starts SDL's video (and event) subsystem; closing it stops it again.
class SdlWindow {
  public:
    struct Options {
        std::string title = "Brassmoor";
        // 0 × 0 picks a portrait phone shape (9:16) that fits the desktop.
        int width = 0;
        int height = 0;
    };

    // nullptr (and one log line) when there is no display to open a window on.
    static std::unique_ptr<SdlWindow> Open(const Options& options);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    SDL_Window* Handle() const { return window_; }
    uint32_t Id() const;
    // The window's drawable size in pixels.
    Vec2 PixelSize() const;
    // Dots per inch of the display the window is on (96 when the system does not say).
    float Dpi() const;

  private:
    struct Key {};  // only Open makes windows

  public:
    explicit SdlWindow(Key) {}

  private:
    SDL_Window* window_ = nullptr;
};

}  // namespace engine
