#pragma once

#include "engine/app/Platform.h"

namespace engine {

class SdlWindow;

// The desktop backend of the frame loop: SDL's events for the window become input events (left
// mouse button = the pointer, Escape or the Android back key = Back, focus changes, close =
// Quit, size changes = Resize), the screen is the window's drawable size and the dots per inch
// are the display's. The window must outlive it.
class SdlPlatform : public Platform {
  public:
    explicit SdlPlatform(SdlWindow& window);

    void PollEvents(std::vector<InputEvent>& out) override;
    IntSize ScreenPixels() const override;
    float DotsPerInch() const override;
    double MonotonicSeconds() const override;
    void SetVSync(bool on) override;
    void SetKeepScreenOn(bool on) override;

  private:
    // Window coordinates -> drawable pixels (they differ on high-density screens).
    Vec2 ToPixels(int x, int y) const;

    SdlWindow& window_;
};

}  // namespace engine
