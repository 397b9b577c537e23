// Cost of one headless frame (App::Step, no rendering) of a busy scene: 2,000 nodes, 200 running
// tweens, 50 timers and a few scripts. Reports microseconds per frame and heap allocations per
// frame after warm-up; the binary replaces the global allocator with a counting one.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <memory>

#include "engine/app/App.h"
#include "engine/app/Platform.h"
#include "engine/core/Node.h"
#include "engine/time/TimerService.h"
#include "engine/tween/TweenService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

namespace {

using namespace engine;

// A script with a little per-frame work, like a board piece counting down.
class Ticker : public Behaviour {
  public:
    void Update(float dt) override { elapsed += dt; }
    float elapsed = 0;
};

struct Scene {
    std::unique_ptr<App> app;
    int timerFires = 0;

    Scene() {
        app = std::make_unique<App>(std::make_unique<HeadlessPlatform>(IntSize{720, 1280}, 320),
                                    nullptr);
        Node& root = app->Root();
        std::vector<Node*> leaves;
        // 20 panels × 10 groups × 9 leaves, plus the panels and groups: 2,020 nodes.
        for (int p = 0; p < 20; ++p) {
            Node* panel = root.CreateChild("panel" + std::to_string(p));
            panel->AddComponent<CanvasGroup>();
            for (int g = 0; g < 10; ++g) {
                Node* group = panel->CreateChild("group" + std::to_string(g));
                if (g % 2 == 0) group->AddComponent<Ticker>();
                for (int l = 0; l < 9; ++l) {
                    Node* leaf = group->CreateChild("leaf" + std::to_string(l));
                    leaf->SetPosition({static_cast<float>(l * 40), static_cast<float>(g * 40)});
                    leaf->AddComponent<Image>()->picture = "Texture/coinImg";
                    leaves.push_back(leaf);
                }
            }
        }
        // 200 tweens that never end (loops), of every kind.
        TweenService& tw = app->Tweens();
        for (int i = 0; i < 200; ++i) {
            Node& n = *leaves[static_cast<size_t>(i) * 9 % leaves.size()];
            Tween t;
            switch (i % 5) {
                case 0:
                    t = tw.Move(n, {100, 50}, 0.7f);
                    break;
                case 1:
                    t = tw.Scale(n, 1.3f, 0.5f);
                    break;
                case 2:
                    t = tw.Rotate(n, 360, 1.1f);
                    break;
                case 3:
                    t = tw.Fade(n, 0.2f, 0.9f);
                    break;
                case 4: {
                    // A sequence with a wait and a callback, like a production bounce.
                    t = tw.Sequence();
                    t.Append(tw.Scale(n, Vec2{1.1f, 0.9f}, 0.2f).SetEase(Ease::OutCubic))
                        .AppendInterval(0.2f)
                        .AppendCallback([this] { ++timerFires; })
                        .Append(tw.Scale(n, 1.0f, 0.2f).SetEase(Ease::OutBounce));
                    break;
                }
            }
            t.SetLoops(-1, i % 2 ? LoopType::Yoyo : LoopType::Restart).SetEase(Ease::InOutQuad);
        }
        // 50 repeating timers, from every frame to once a second.
        for (int i = 0; i < 50; ++i) {
            app->Timers().Every(
                {this, static_cast<uintptr_t>(i)}, static_cast<float>(i) / 50.0f,
                [this] { ++timerFires; }, i % 3 == 0);
        }
        int key = 0;
        app->Hooks().perFrame.Add({&key}, [this] { ++timerFires; });
        for (int i = 0; i < 240; ++i) app->Step(1.0f / 60);  // warm-up: pools and lists at size
    }
};

void BM_FrameStep(benchmark::State& state) {
    Scene scene;
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        scene.app->Step(1.0f / 60);
        ++frames;
    }
    const size_t allocs = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(frames ? static_cast<double>(allocs) / static_cast<double>(frames) : 0);
    state.counters["active_tweens"] = static_cast<double>(scene.app->Tweens().ActiveCount());
    state.counters["timers"] = static_cast<double>(scene.app->Timers().Count());
    benchmark::DoNotOptimize(scene.timerFires);
}
BENCHMARK(BM_FrameStep)->Unit(benchmark::kMicrosecond);

}  // namespace
