/*
 * Builds one run of the game in stages and takes it apart again: the desktop host, an optional
 * embedded server, the screen, then either the whole game or a single template. Session::Start
 * drives the stages, and later ones use members that earlier ones filled, so their order matters.
 * The server address passes through the host, which gets it from the options or from the embedded
 * server and hands it back for the client. A stage that cannot start ends Start early, and
 * destroying the half-built session releases what was already running.
 */
#include "apps/brassmoor/Launch.h"

#include "apps/brassmoor/DeviceServerClock.h"

#include <charconv>
#include <cstdio>

#include "client/app/GameStart.h"
#include "client/app/Main.h"
#include "client/landmark/LandmarkComponentLoaders.h"
#include "client/net/HttpManager.h"
#include "client/platform/FBLoingManager.h"
#include "client/platform/PlatformServices.h"
#include "client/profile/HudComponentLoaders.h"
#include "client/slot/SlotComponentLoaders.h"
#include "client/town/ConnectTown.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/core/Node.h"
#include "engine/net/HttpClient.h"
#include "engine/render/SdlPlatform.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SdlWindow.h"
#include "engine/resources/ComponentFactory.h"
#include "engine/resources/Resources.h"
#include "host/DataDirectory.h"
#include "host/DesktopLaunch.h"
#include "server/EmbeddedServer.h"

namespace brassmoor {

namespace {
constexpr engine::IntSize kDefaultHeadless{720, 1280};
}

// Each number must fill its whole side of the first 'x'. In "540x960x2" the height stops at the
// second 'x', short of the end, so the text is refused; "x960" fails on its empty width, and a
// number too big for an int on its error code.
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
    // from_chars accepts a minus sign, so "-5x100" gets this far and is turned away here. The
    // limits themselves are allowed: 64x8192 passes.
    if (w < 64 || h < 64 || w > 8192 || h > 8192) return std::nullopt;
    return engine::IntSize{w, h};
}

std::unique_ptr<Session> Session::Start(const LaunchOptions& options) {
    // Plain new, because the constructor is private and std::make_unique could not reach it.
    std::unique_ptr<Session> s(new Session());
    std::string error;

    // The host comes first: it starts the crash reporter before anything else can fail.
    host::DesktopLaunchOptions ho;
    ho.dataDir = options.dataDir;
    ho.server = options.server;
    ho.ads = options.ads;
    ho.debug = options.debug;
    s->host_ = host::LaunchDesktopHost(ho, &error);
    if (!s->host_) {
        std::fprintf(stderr, "brassmoor: %s\n", error.c_str());
        return nullptr;
    }
    s->dataDir_ = host::DataDirectory::Resolve(options.dataDir);

    // Without --server the game plays against its own server, kept in the data directory (a
    // template review needs none).
    if (options.server.empty() && options.showTemplate.empty()) {
        server::EmbeddedOptions so;
        so.dataDir = s->dataDir_;
        s->serverClock_ = std::make_unique<DeviceServerClock>();
        // The server gets a bare pointer; the session keeps ownership, so the clock has to outlive
        // the server.
        so.clock = s->serverClock_.get();
        s->server_ = server::EmbeddedServer::Start(so, &error);
        if (!s->server_) {
            std::fprintf(stderr, "brassmoor: the embedded server did not start: %s\n",
                         error.c_str());
            return nullptr;
        }
        s->host_->SetServerHost(s->server_->BaseUrl());
    }
    // Read back from the host, so a server named in the options and the embedded one reach the
    // client by the same path.
    s->serverHost_ = s->host_->ServerHost();

    // StartGame uses app_ without a check, so the screen must have opened first.
    if (!s->OpenScreen(options)) return nullptr;
    s->StartGame(options);
    return s;
}

bool Session::OpenScreen(const LaunchOptions& options) {
    const std::optional<engine::IntSize> size = ParseWindowSize(options.window);
    if (options.headless) {
        const engine::IntSize px = size.value_or(kDefaultHeadless);
        auto renderer = engine::SdlRenderer::Headless(px.w, px.h);
        // A missing renderer is not a failure here: the app is built with a null one and the run
        // goes on. With a window, below, it ends the start.
        if (!renderer) std::fprintf(stderr, "brassmoor: no software renderer; drawing nothing\n");
        app_ = std::make_unique<engine::App>(std::make_unique<engine::HeadlessPlatform>(px),
                                             std::move(renderer));
        return true;
    }
    engine::SdlWindow::Options wo;
    if (size) {
        wo.width = size->w;
        wo.height = size->h;
    }
    window_ = engine::SdlWindow::Open(wo);
    if (!window_) {
        std::fprintf(stderr, "brassmoor: cannot open a window (no display?); try --headless\n");
        return false;
    }
    auto renderer = engine::SdlRenderer::ForWindow(*window_);
    if (!renderer) {
        std::fprintf(stderr, "brassmoor: cannot draw into the window\n");
        return false;
    }
    app_ = std::make_unique<engine::App>(std::make_unique<engine::SdlPlatform>(*window_),
                                         std::move(renderer));
    return true;
}

void Session::StartGame(const LaunchOptions& options) {
    // A headless run makes no sound (the silent backend still records what would play).
    engine::Audio::Instance().Init(options.headless);
    engine::HttpClient::Instance().AttachTo(app_->Hooks());
    // The client's singletons now hold pointers into the host, which is why the destructor must
    // clear them before host_ goes.
    client::ConnectPlatform(host_.get(), &host_->RewardedAds(), host_->Settings().build);
    client::FBLoingManager::Instance().SetSdk(&host_->SignIn());
    platformConnected_ = true;

    if (!options.showTemplate.empty()) {
        // Development: one template on an otherwise empty panel root.
        if (!options.assetRoots.empty()) {
            // The extra folders go in front of the existing roots: with A given and B, C already
            // set, the order becomes A, B, C.
            std::vector<std::string> roots = options.assetRoots;
            for (const std::string& r : engine::Resources::Instance().Roots()) roots.push_back(r);
            engine::Resources::Instance().SetRoots(std::move(roots));
        }
        // The game's own widgets, which the game's start would register.
        client::RegisterHudComponentLoaders(engine::ComponentFactory::Instance());
        client::RegisterLandmarkComponentLoaders(engine::ComponentFactory::Instance());
        client::RegisterSlotComponentLoaders(engine::ComponentFactory::Instance());
        engine::Node* canvas = app_->Root().CreateChild("UICanvas");
        canvas->SetStretch(true, true);
        canvas->SetSize({0, 0});
        std::unique_ptr<engine::Node> shown =
            engine::Resources::Instance().Instantiate(options.showTemplate);
        if (shown)
            canvas->AddChild(std::move(shown));
        else
            std::fprintf(stderr, "brassmoor: no template %s\n", options.showTemplate.c_str());
        // A template run ends here: no Main, no HttpManager setup and no town connection.
        return;
    }

    client::GameStartOptions go;
    go.dataDir = dataDir_;
    go.serverHost = serverHost_;
    client::Main* main = client::StartGame(*app_, go);
    // The callback uses the manager whose SDK was set above, so that must stay ahead of this call.
    client::InstallPlatformServices(main->Services(),
                                    [] { client::FBLoingManager::Instance().InitFB(); });
    client::HttpManager::Instance().Setup();
    client::ConnectTown();
}

// Also runs on a session that Start gave up on, so any of the pieces may still be null.
Session::~Session() {
    // The frame loop goes first (its panels still call the host), then the bridge to the host,
    // the server, and the host itself.
    app_.reset();
    // False when the start stopped before StartGame; there is then no connection to undo.
    if (platformConnected_) {
        client::FBLoingManager::Instance().SetSdk(nullptr);
        client::ConnectPlatform(nullptr, nullptr, {});
    }
    // Null when another server was named or a template was shown. serverClock_ is not reset here:
    // members are destroyed after this body, so it outlasts the server.
    if (server_) server_->Stop();
    server_.reset();
    // The app's platform and renderer were made from *window_, so the window may close only after
    // app_ is gone.
    window_.reset();
    host_.reset();
}

}  // namespace brassmoor
