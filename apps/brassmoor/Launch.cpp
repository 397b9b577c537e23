#include "apps/brassmoor/Launch.h"

#include <charconv>
#include <cstdio>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "engine/resources/Resources.h"
#include "engine/render/SdlPlatform.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlWindow.h"

namespace brassmoor {

namespace {
constexpr engine::IntSize kDefaultHeadless{720, 1280};
}

std::optional<engine::IntSize> ParseWindowSize(const std::string& text) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    int w = 0, h = 0;
    const char* b = text.data();
    const auto r1 = std::from_chars(b, b + x, w);
    const auto r2 = std::from_chars(b + x + 1, b + text.size(), h);
    if (r1.ec != std::errc() || r1.ptr != b + x || r2.ec != std::errc() ||
        r2.ptr != b + text.size())
        return std::nullopt;
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return engine::IntSize{w, h};
}

Runtime::Runtime() = default;
Runtime::Runtime(Runtime&&) noexcept = default;
Runtime::~Runtime() { app.reset(); }

Runtime CreateRuntime(const LaunchOptions& options) {
    Runtime rt;
    const std::optional<engine::IntSize> size = ParseWindowSize(options.window);
    if (options.headless) {
        const engine::IntSize px = size.value_or(kDefaultHeadless);
        auto renderer = engine::SdlRenderer::Headless(px.w, px.h);
        if (!renderer) std::fprintf(stderr, "brassmoor: no software renderer; drawing nothing\n");
        rt.app = std::make_unique<engine::App>(std::make_unique<engine::HeadlessPlatform>(px),
                                               std::move(renderer));
        return rt;
    }
    engine::SdlWindow::Options wo;
    if (size) {
        wo.width = size->w;
        wo.height = size->h;
    }
    rt.window = engine::SdlWindow::Open(wo);
    if (!rt.window) {
        std::fprintf(stderr, "brassmoor: cannot open a window (no display?); try --headless\n");
        return rt;
    }
    auto renderer = engine::SdlRenderer::ForWindow(*rt.window);
    if (!renderer) {
        std::fprintf(stderr, "brassmoor: cannot draw into the window\n");
        return rt;
    }
    rt.app = std::make_unique<engine::App>(std::make_unique<engine::SdlPlatform>(*rt.window),
                                           std::move(renderer));
    return rt;
}

void StartGame(engine::App& app, const LaunchOptions& options) {
    if (!options.assetRoots.empty()) {
        std::vector<std::string> roots = options.assetRoots;
        for (const std::string& r : engine::Resources::Instance().Roots()) roots.push_back(r);
        engine::Resources::Instance().SetRoots(std::move(roots));
    }
    engine::HttpClient::Instance().AttachTo(app.Hooks());
    // The panel root; the game's panels are its children.
    engine::Node* canvas = app.Root().CreateChild("UICanvas");
    canvas->SetStretch(true, true);
    canvas->SetSize({0, 0});
    if (!options.showTemplate.empty()) {
        std::unique_ptr<engine::Node> shown =
            engine::Resources::Instance().Instantiate(options.showTemplate);
        if (shown) canvas->AddChild(std::move(shown));
        else std::fprintf(stderr, "brassmoor: no template %s\n", options.showTemplate.c_str());
    }
}

}  // namespace brassmoor
