// The town board: building it from a full model (InitBuild: twenty cells drawn and twenty
// buildings made from their template) and one headless frame of that board standing idle.
// Reports microseconds and heap allocations per run after warm-up.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "client/app/Main.h"
#include "client/app/modules/ModuleManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/town/GameController.h"
#include "client/town/MainPanel.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/core/Node.h"

namespace {

// The game's scene with the shell started and the main panel showing a full board: twenty
// buildings of levels 1 to 20, all idle.
struct Board {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;
    client::MainPanel* panel = nullptr;

    Board() {
        dir = std::filesystem::temp_directory_path() /
              ("brassmoor-board-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::Audio::Instance().Init(true);
        client::PrefsManager::Instance().OpenStores(dir.string());
        client::PrefsManager::Instance().SetServerHost("http://127.0.0.1:1");
        app = std::make_unique<engine::App>(
            std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}, 320), nullptr);
        client::Main::CreateScene(app->Root());
        app->Step(1.0f / 60);  // starts the services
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
        for (int i = 0; i < 120; ++i) app->Step(1.0f / 60);  // warm-up
    }
    ~Board() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_InitBuildFullBoard(benchmark::State& state) {
    Board board;
    size_t runs = 0;
    size_t allocs = 0;
    for (auto _ : state) {
        const size_t before = bench::AllocationCount();
        board.panel->InitBuild();
        allocs += bench::AllocationCount() - before;
        ++runs;
        state.PauseTiming();
        engine::Node::FlushDestroyed();  // the replaced buildings, freed at a frame's end
        state.ResumeTiming();
    }
    state.counters["allocs_per_init"] =
        benchmark::Counter(runs ? static_cast<double>(allocs) / static_cast<double>(runs) : 0);
    state.counters["buildings"] = static_cast<double>(board.panel->Builds().size());
}
BENCHMARK(BM_InitBuildFullBoard)->Unit(benchmark::kMicrosecond);

void BM_IdleBoardFrame(benchmark::State& state) {
    Board board;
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
BENCHMARK(BM_IdleBoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
