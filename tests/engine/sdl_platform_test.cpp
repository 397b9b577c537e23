/*
 * Runs the SDL window, platform and renderer against SDL's dummy video driver. One test pushes raw
 * SDL events into SDL's queue and checks which of them come out of PollEvents as engine events,
 * and in what order. The other renders a small node tree, saves it as a PNG and reads a pixel
 * back. The fixture creates the window before the platform that refers to it and destroys them in
 * reverse.
 */
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/core/Node.h"
#include "engine/render/SdlPlatform.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// SDL's display-less video driver: a real SDL window and event queue without an X server.
class SdlPlatformTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // SDL picks its video driver when the video subsystem starts, so the variable has to be
        // set before the window is opened.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        window_ = SdlWindow::Open({"test", 360, 640});
        ASSERT_NE(window_, nullptr);
        platform_ = std::make_unique<SdlPlatform>(*window_);
        // Opening a window can queue events of its own. Dropping them leaves only what a test
        // pushes.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override {
        // The platform was built on a reference to the window, so it goes first.
        platform_.reset();
        window_.reset();
        unsetenv("SDL_VIDEODRIVER");
    }

    std::vector<InputEvent> Poll() {
        std::vector<InputEvent> out;
        platform_->PollEvents(out);
        return out;
    }
    // SDL_PushEvent copies the event, so passing a local is fine. It returns 1 when the event was
    // queued, 0 when a filter dropped it and a negative value on error. A failed assertion leaves
    // only this helper, not the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    static SDL_Event Key(SDL_Keycode key, uint8_t repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
    static SDL_Event Button(uint32_t type, uint8_t button, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    SDL_Event WindowEvent(uint8_t what, uint32_t windowId) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = windowId;
        return e;
    }

    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SdlPlatform> platform_;
};

TEST_F(SdlPlatformTest, SdlEventsBecomeInputEvents) {
    using T = InputEvent::Type;
    EXPECT_EQ(platform_->ScreenPixels(), (IntSize{360, 640}));
    EXPECT_GT(platform_->DotsPerInch(), 0);

    Push(Key(SDLK_ESCAPE, 0));
    Push(Key(SDLK_ESCAPE, 1));  // held down: still one back press
    Push(Key(SDLK_a, 0));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
    Push(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 11, 21));
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 40;
    Push(move);
    Push(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 30, 40));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window_->Id()));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED, window_->Id()));
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST, window_->Id() + 100));  // another window
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    // Eleven events were pushed and seven are expected. The repeated Escape, the A key, the right
    // button and the focus loss of another window must be dropped without disturbing the order of
    // the rest.
    const auto events = Poll();
    const std::vector<T> expected{T::Back,      T::PointerDown, T::PointerMove, T::PointerUp,
                                  T::FocusLost, T::FocusGained, T::Quit};
    // The loop and the fixed indices below rely on this size, so a mismatch has to stop the test.
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(events[i].type, expected[i]) << i;
    EXPECT_EQ(events[1].pixel, Vec2(10, 20));
    EXPECT_EQ(events[2].pixel, Vec2(30, 40));
    EXPECT_EQ(events[3].pixel, Vec2(30, 40));
    EXPECT_TRUE(Poll().empty());
}

TEST_F(SdlPlatformTest, WindowRendererDrawsAndReadsItsFrameBack) {
    auto renderer = SdlRenderer::ForWindow(*window_);
    ASSERT_NE(renderer, nullptr);
    // The window is 360 pixels wide and the scene 720 units, so one unit covers half a pixel; the
    // height agrees with 640 / 1280.
    EXPECT_FLOAT_EQ(renderer->PixelsPerUnit(), 0.5f);
    const std::string png =
        (std::filesystem::temp_directory_path() / "brassmoor_window.png").string();
    EXPECT_FALSE(renderer->SaveScreenshot(png));  // nothing drawn yet
    {
        // The root lives only inside this block, so the first successful screenshot must be taken
        // before the block ends.
        Node root("scene");
        root.SetSize({720, 1280});
        auto* image = root.AddComponent<Image>();
        image->drawWhenEmpty = true;
        image->color = Color{200, 10, 10, 255};
        renderer->Render(root);
        ASSERT_TRUE(renderer->SaveScreenshot(png));
        SDL_Surface* shot = IMG_Load(png.c_str());
        ASSERT_NE(shot, nullptr);
        EXPECT_EQ(shot->w, 360);
        Uint8 r = 0, g = 0, b = 0;
        // Addresses the centre pixel, row 320 and column 180. Rows are stepped by pitch, the byte
        // length of a row including any padding, not by width times pixel size.
        const auto* px = static_cast<const uint8_t*>(shot->pixels) + 320 * shot->pitch +
                         180 * shot->format->BytesPerPixel;
        Uint32 value = 0;
        // A pixel may take fewer than four bytes, so just its own bytes are copied into a zeroed
        // value. This also avoids an unaligned read.
        std::memcpy(&value, px, shot->format->BytesPerPixel);
        SDL_GetRGB(value, shot->format, &r, &g, &b);
        EXPECT_EQ(r, 200);
        EXPECT_EQ(g, 10);
        SDL_FreeSurface(shot);
    }
    // The scene is gone: a window cannot draw it again for a screenshot.
    EXPECT_FALSE(renderer->SaveScreenshot(png));
    std::filesystem::remove(png);
}

}  // namespace
}  // namespace engine
