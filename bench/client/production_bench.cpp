// One frame of the main screen with twenty buildings producing during a coin rain (every
// building fires every 0.6 to 1.2 s: the bounce, three coins from the top levels, the floating
// text), headless without rendering and with the software renderer. Reports microseconds and heap
// allocations per frame after a warm-up that fills the coin and text pools. The second benchmark
// runs the whole coin rain as a player meets it: its bar and one-second step, the screen-wide coin
// effect, and a pig falling for three seconds of every five.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/app/Main.h"
#include "client/app/events/GamesManager.h"
#include "client/app/modules/ModuleManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/BuildComponent.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/render/SdlRenderer.h"

namespace {

struct ProducingBoard {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;
    client::MainPanel* panel = nullptr;

    explicit ProducingBoard(bool rendered = false, bool coinRain = false) {
        dir = std::filesystem::temp_directory_path() /
              ("brassmoor-production-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::Audio::Instance().Init(true);
        client::PrefsManager::Instance().OpenStores(dir.string());
        client::PrefsManager::Instance().SetServerHost("http://127.0.0.1:1");
        app = std::make_unique<engine::App>(
            std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}, 320),
            rendered ? engine::SdlRenderer::Headless(720, 1280) : nullptr);
        client::Main::CreateScene(app->Root());
        app->Step(1.0f / 60);
        client::ModuleManager::Instance().Hide(client::ModuleType::LoginPanel);
        net::MapInfo map;
        map.map_id = 1;
        map.max_build_id = 1020;
        for (int i = 0; i < 20; ++i)
            map.build_info.push_back({.land_id = 101 + i, .build_id = 1001 + i});
        client::GameController::Instance().mapInfos[1] = map;
        client::ModuleManager::Instance().Show(client::ModuleType::MainPanel);
        panel = static_cast<client::MainPanel*>(
            client::ModuleManager::Instance().GetModule(client::ModuleType::MainPanel));
        if (coinRain) {
            // A rain longer than any run; its pigs come every five seconds.
            panel->SetGiftRainDuration(1'000'000);
            client::GlobalDispatcher::Instance().DispatchEvent(client::EventType::START_COIN_RAIN);
        } else {
            client::GlobalDispatcher::Instance().DispatchEvent(
                client::EventType::CHANGE_PRODUCT_COIN, true);
        }
        for (int i = 0; i < 60 * 12; ++i) app->Step(1.0f / 60);  // warm-up: the pools fill
    }
    bool PigOnScreen() const {
        for (const engine::NodeRef& ref : panel->Pigs())
            if (const engine::Node* n = ref.Get(); n != nullptr && n->ActiveInHierarchy())
                return true;
        return false;
    }
    ~ProducingBoard() {
        client::BuildComponent::productCoinRate = 1.0f;
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_ProducingBoardFrameInCoinRain(benchmark::State& state) {
    ProducingBoard board(state.range(0) != 0);
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        board.app->Step(1.0f / 60);
        ++frames;
    }
    const size_t allocs = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
    state.counters["buildings"] = static_cast<double>(board.panel->Builds().size());
}
// Argument 0: logic only; 1: with the headless software renderer drawing every frame.
BENCHMARK(BM_ProducingBoardFrameInCoinRain)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

void BM_CoinRainFrame(benchmark::State& state) {
    ProducingBoard board(state.range(0) != 0, true);
    size_t frames = 0;
    size_t pigFrames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        board.app->Step(1.0f / 60);
        ++frames;
        pigFrames += board.PigOnScreen() ? 1 : 0;
    }
    const size_t allocs = bench::AllocationCount() - before;
    const auto per = [&](size_t n) {
        return benchmark::Counter(frames ? static_cast<double>(n) / static_cast<double>(frames)
                                         : 0);
    };
    state.counters["allocs_per_frame"] = per(allocs);
    state.counters["pig_share"] = per(pigFrames);
    state.counters["buildings"] = static_cast<double>(board.panel->Builds().size());
}
// Argument 0: logic only; 1: with the headless software renderer drawing every frame.
BENCHMARK(BM_CoinRainFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(6.0);

}  // namespace
