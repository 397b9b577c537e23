#pragma once

#include <memory>
#include <string>

#include "engine/app/Renderer.h"
#include "engine/core/Math.h"

namespace engine {

class Node;
class SdlWindow;

// Draws a node tree with SDL_Renderer, into a window or, headless, into a memory surface that
// needs no display. The layout is kUiWidth (720) UI units wide: pixels per unit = output width /
// 720, the world origin is the centre of the screen and y points up. Nodes draw in child order with
// their world transforms; inactive subtrees are skipped. Pictures, grey copies and rendered texts
// are kept as textures, so a still frame uploads nothing.
class SdlRenderer : public Renderer {
  public:
    // An accelerated renderer for the window (vsync off), falling back to software; nullptr and
    // one log line when neither can be made. The window must outlive the renderer.
    static std::unique_ptr<SdlRenderer> ForWindow(SdlWindow& window);
    // A software renderer drawing into a `width` × `height` pixel surface.
    static std::unique_ptr<SdlRenderer> Headless(int width, int height);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // A headless renderer takes the new size; a window's size is its own.
    void SetScreen(IntSize pixels, Vec2 uiSize) override;
    // Draws one frame and shows it.
    void Render(const Node& root) override;
    // Writes the last rendered frame to a PNG file (a window draws it once more to read it back);
    // false, with a log line, when there is no frame yet or the file cannot be written.
    bool SaveScreenshot(const std::string& path) override;

    IntSize PixelSize() const;
    float PixelsPerUnit() const;
    void SetClearColor(Color c) { clear_ = c; }

    // What the last frame cost: draw calls, and how many pictures and texts it had to upload.
    struct FrameStats {
        int drawCalls = 0;
        int texturesMade = 0;
        int textsRendered = 0;
    };
    const FrameStats& LastFrame() const { return stats_; }
    // Textures cached now for pictures (grey copies included) and for texts.
    size_t CachedTextures() const;

    // The SDL objects and caches, defined in SdlRenderer.cpp (named here so that its drawing
    // helpers can reach them).
    struct State;

  private:
    struct Key {};  // only ForWindow and Headless make renderers

  public:
    SdlRenderer(Key, std::unique_ptr<State> state);

  private:
    void DrawFrame(const Node& root);

    std::unique_ptr<State> state_;
    Color clear_{0, 0, 0, 255};
    FrameStats stats_;
};

}  // namespace engine
