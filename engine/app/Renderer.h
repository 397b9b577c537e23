#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {

class Node;

// Draws the scene. The frame loop tells it the screen's pixel size and the UI size (720 units
// wide, 720 / width × height high, origin at the screen centre, y up) before the first frame and
// whenever the screen changes, then calls Render once per frame with the scene root.
class Renderer {
  public:
    virtual ~Renderer() = default;

    virtual void SetScreen(IntSize pixels, Vec2 uiSize) = 0;
    virtual void Render(const Node& root) = 0;

    // Writes the last rendered frame to a PNG file; false when this renderer cannot (or the file
    // cannot be written).
    virtual bool SaveScreenshot(const std::string& path) { return false; }
};

}  // namespace engine
