#pragma once

// Turns a laid-out text into pictures. Included only by the renderer's sources.
#include "engine/render/SdlHandles.h"

namespace engine {

struct TextLayout;

// The glyphs of a layout drawn into RGBA32 surfaces covering `layout.bounds`: `fill` in the
// segments' own colours, `outline` (only with an outline width) in white, to be tinted when drawn.
struct TextSurfaces {
    SurfacePtr fill;
    SurfacePtr outline;
};
TextSurfaces RasteriseText(const TextLayout& layout);

}  // namespace engine
