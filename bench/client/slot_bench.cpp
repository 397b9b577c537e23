// A frame of the slot machine mid-spin: the slot panel over a full town board, its three reels
// turning at full speed (their run made long enough to last the whole measurement). Reports
// microseconds and heap allocations per frame after a warm-up that fills the production pools,
// as the producing board's benchmark does.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "client/app/Main.h"
#include "client/app/modules/ModuleManager.h"
#include "client/prefs/PrefsManager.h"
#include "client/slot/SlotPanel.h"
#include "client/slot/SlotRotateComponent.h"
#include "client/town/GameController.h"
#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/audio/Audio.h"
#include "engine/core/Node.h"

namespace {

struct SlotMachine {
    std::filesystem::path dir;
    std::unique_ptr<engine::App> app;
    std::array<client::SlotRotateComponent*, 3> reels{};

    SlotMachine() {
        dir = std::filesystem::temp_directory_path() /
              ("brassmoor-slot-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        engine::Audio::Instance().Init(true);
        client::PrefsManager::Instance().OpenStores(dir.string());
        client::PrefsManager::Instance().SetServerHost("http://127.0.0.1:1");
        app = std::make_unique<engine::App>(
            std::make_unique<engine::HeadlessPlatform>(engine::IntSize{720, 1280}, 320), nullptr);
        client::Main::CreateScene(app->Root());
        app->Step(1.0f / 60);  // starts the services
        client::ModuleManager& modules = client::ModuleManager::Instance();
        modules.Hide(client::ModuleType::LoginPanel);

        net::MapInfo map;
        map.map_id = 1;
        map.max_build_id = 1020;
        for (int i = 0; i < 20; ++i)
            map.build_info.push_back({.land_id = 101 + i, .build_id = 1001 + i});
        client::GameController::Instance().mapInfos[1] = map;
        modules.Show(client::ModuleType::MainPanel);
        modules.Show(client::ModuleType::SlotPanel);
        auto* panel =
            static_cast<client::SlotPanel*>(modules.GetModule(client::ModuleType::SlotPanel));
        for (int i = 0; i < 3; ++i) {
            reels[static_cast<size_t>(i)] = panel->Reel(i);
            if (reels[static_cast<size_t>(i)] != nullptr)
                reels[static_cast<size_t>(i)]->rotateTime = 3600;
        }
        if (reels[2] != nullptr) Restart();
        // Warm-up, every reel turning, for a minute of town time: the board under the panel keeps
        // producing, and its coin and text pools grow to the peak of its buildings' cadences
        // (in about 40 s) before a frame allocates nothing more.
        for (int i = 0; i < 60 * 60; ++i) Frame();
    }
    ~SlotMachine() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    void Restart() {
        int32_t symbol = 3;
        for (client::SlotRotateComponent* reel : reels) reel->SetInfo(symbol++);
    }
    void Frame() { app->Step(1.0f / 60); }
};

void BM_SlotMidSpinFrame(benchmark::State& state) {
    SlotMachine slot;
    if (slot.reels[0] == nullptr) {
        state.SkipWithError("no reels");
        return;
    }
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        slot.Frame();
        ++frames;
    }
    if (slot.reels[2]->isStop) state.SkipWithError("a reel stopped during the measurement");
    const size_t allocs = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
}
BENCHMARK(BM_SlotMidSpinFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
