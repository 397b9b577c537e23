// Shows the engine's fixture scene (pictures, texts, a button) and writes a screenshot, in a real
// SDL window or headless; `check` tells whether a screenshot shows more than a blank screen.
//   engine_smoke window FILE.png ASSET_ROOT
//   engine_smoke headless FILE.png ASSET_ROOT
//   engine_smoke check FILE.png
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Node.h"
#include "engine/render/SdlPlatform.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/resources/Resources.h"

namespace {

// At the 1/60 second step used in Show, 30 frames are half a second of scene time.
constexpr int kFrames = 30;
// A screenshot showing the scene has many colours; a blank or one-colour frame has one or two.
constexpr size_t kMinColours = 24;

int Show(engine::App& app, engine::Renderer& renderer, const std::string& out) {
    auto scene = engine::Resources::Instance().Instantiate("UI/SmokeScene");
    if (!scene) {
        std::fprintf(stderr, "engine_smoke: the fixture scene did not load\n");
        return 1;
    }
    app.Root().AddChild(std::move(scene));
    // A quit request ends the loop early, and the screenshot is still taken from the frames shown
    // so far.
    for (int i = 0; i < kFrames && !app.QuitRequested(); ++i) app.Step(1.0f / 60);
    if (!renderer.SaveScreenshot(out)) {
        std::fprintf(stderr, "engine_smoke: no screenshot written to %s\n", out.c_str());
        return 1;
    }
    std::printf("engine_smoke: wrote %s\n", out.c_str());
    return 0;
}

int RunWindow(const std::string& out) {
    engine::SdlWindow::Options options;
    options.title = "Brassmoor engine smoke test";
    options.width = 450;
    options.height = 800;
    auto window = engine::SdlWindow::Open(options);
    if (!window) return 1;
    auto renderer = engine::SdlRenderer::ForWindow(*window);
    if (!renderer) return 1;
    // The reference is taken before the renderer is moved into the app. It stays valid because the
    // app owns the renderer and outlives the Show call. The window is declared before the app, so
    // it is destroyed after the platform that uses it.
    engine::Renderer& r = *renderer;
    engine::App app(std::make_unique<engine::SdlPlatform>(*window), std::move(renderer));
    return Show(app, r, out);
}

int RunHeadless(const std::string& out) {
    auto renderer = engine::SdlRenderer::Headless(720, 1280);
    if (!renderer) return 1;
    engine::Renderer& r = *renderer;
    // The platform reports the same 720x1280 the renderer was made with.
    engine::App app(std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}),
                    std::move(renderer));
    return Show(app, r, out);
}

// Returns 0 when the picture is over 100 pixels each way and has at least kMinColours colours,
// otherwise 1.
int Check(const std::string& file) {
    SDL_Surface* raw = IMG_Load(file.c_str());
    if (raw == nullptr) {
        std::fprintf(stderr, "engine_smoke: %s is not a readable PNG: %s\n", file.c_str(),
                     IMG_GetError());
        return 1;
    }
    // RGBA32 puts the bytes in the order R, G, B, A on any byte order, which the indexes p[0] to
    // p[2] below rely on.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (s == nullptr) return 1;
    std::set<uint32_t> colours;
    for (int y = 0; y < s->h; y += 2) {
        // Rows are pitch bytes apart, which can be more than w * 4.
        const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < s->w; x += 2) {
            const uint8_t* p = row + x * 4;
            // Keeps the top 5 bits of each channel, so nearly equal shades count once. (255, 128,
            // 7) becomes 31, 16, 0, packed as 31744 + 512 + 0 = 32256.
            colours.insert(static_cast<uint32_t>(p[0] >> 3) << 10 |
                           static_cast<uint32_t>(p[1] >> 3) << 5 | (p[2] >> 3));
        }
    }
    // Copied out because the surface is freed before the size is printed and tested.
    const int w = s->w, h = s->h;
    SDL_FreeSurface(s);
    std::printf("engine_smoke: %s is %dx%d with %zu colours\n", file.c_str(), w, h, colours.size());
    return w > 100 && h > 100 && colours.size() >= kMinColours ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "check" && argc == 3) return Check(argv[2]);
    if ((mode == "window" || mode == "headless") && argc == 4) {
        // The roots must be set before Show asks for the scene by name.
        engine::Resources::Instance().SetRoots({argv[3]});
        return mode == "window" ? RunWindow(argv[2]) : RunHeadless(argv[2]);
    }
    std::fprintf(stderr,
                 "usage: engine_smoke window|headless FILE.png ASSET_ROOT\n"
                 "       engine_smoke check FILE.png\n");
    // Exit code 2 tells wrong usage from a failed run, which gives 1.
    return 2;
}
