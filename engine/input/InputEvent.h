#pragma once

#include "engine/core/Math.h"

namespace engine {

// What a platform backend (the SDL window, the headless stand-in) or the automation driver
// reports. Pointer positions are in screen pixels, origin at the top-left corner, y down; the
// frame loop turns them into UI units. There is one pointer (multi-touch is off).
struct InputEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        Back,  // the hardware back key (Escape on the desktop), once per press
        FocusLost,
        FocusGained,
        Quit,    // the window was closed or the system asks the application to leave
        Resize,  // the screen changed size: `size` holds the new pixel size
    };
    Type type = Type::PointerMove;
    Vec2 pixel{};    // pointer events
    IntSize size{};  // Resize
};

}  // namespace engine
