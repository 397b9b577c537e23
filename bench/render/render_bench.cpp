// Cost of drawing: a headless software-rendered frame of a full town board (20 building
// pictures, coins, 40 texts, rotated and faded nodes) at 720 × 1280, in microseconds and heap
// allocations per frame once pictures and texts are cached; also instantiating a nested template
// and laying out a wrapped rich text again (allocations per layout). The binary replaces the global
// allocator with a counting one.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/TextLayout.h"
#include "engine/resources/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace {

using namespace engine;

// The game's own pictures, and the engine's template fixtures.
const std::string kFixtures = std::string(BRASSMOOR_ASSETS_SOURCE) + "/../tests/data/engine/assets";

Node* Picture(Node& parent, const std::string& picture, Vec2 pos, Vec2 size) {
    Node* n = parent.CreateChild(picture);
    n->SetPosition(pos);
    n->SetSize(size);
    n->AddComponent<Image>()->picture = picture;
    return n;
}

// A board of 4 × 5 cells, each with a building, a level label and a coin, and a HUD of texts.
std::unique_ptr<Node> Board() {
    auto root = std::make_unique<Node>("scene");
    root->SetSize({720, 1280});
    Node* bg = root->CreateChild("background");
    bg->SetStretch(true, true);
    bg->SetSize({0, 0});
    auto* bgImage = bg->AddComponent<Image>();
    bgImage->drawWhenEmpty = true;
    bgImage->color = Color{74, 122, 156, 255};
    for (int i = 0; i < 20; ++i) {
        const Vec2 cell{-270.0f + 180.0f * static_cast<float>(i % 4),
                        360.0f - 170.0f * static_cast<float>(i / 4)};
        Node* building = Picture(*root, "Texture/build/build_level_" + std::to_string(1001 + i),
                                 cell, {140, 140});
        building->SetScale(1.0f + 0.02f * static_cast<float>(i % 3));
        Node* coin = Picture(*building, "Texture/coinImg", {50, 50}, {40, 40});
        coin->SetRotation(static_cast<float>(i * 17));
        Node* label = building->CreateChild("level");
        label->SetPosition({0, -60});
        label->SetSize({140, 30});
        auto* t = label->AddComponent<Text>();
        t->text = "Lv." + std::to_string(i + 1);
        t->fontSize = 22;
        t->outlineWidth = 2;
    }
    Node* hud = root->CreateChild("hud");
    hud->AddComponent<CanvasGroup>()->alpha = 0.9f;
    for (int i = 0; i < 20; ++i) {
        Node* line = hud->CreateChild("line");
        line->SetPosition({0, -420.0f - 10.0f * static_cast<float>(i)});
        line->SetSize({600, 30});
        auto* t = line->AddComponent<Text>();
        t->text = "<color=#ffd24a>" + std::to_string(1000 * i) + "</color> coins";
        t->fontSize = 20;
    }
    return root;
}

void BM_RenderBoardFrame(benchmark::State& state) {
    Resources::Instance().SetRoots({BRASSMOOR_ASSETS_SOURCE});
    auto renderer = SdlRenderer::Headless(720, 1280);
    auto board = Board();
    for (int i = 0; i < 3; ++i) renderer->Render(*board);  // pictures and texts cached
    const size_t before = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        renderer->Render(*board);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["draw_calls"] = renderer->LastFrame().drawCalls;
}
BENCHMARK(BM_RenderBoardFrame)->Unit(benchmark::kMicrosecond);

// The walk alone: 2,000 nodes in panels and groups, with images, texts, groups and a scroll list,
// none of them drawing (empty pictures, empty texts), so the figure is the tree walk, the
// transforms and the per-component dispatch (a small screen keeps clearing it out of the figure).
void BM_RenderWalk2000Nodes(benchmark::State& state) {
    auto renderer = SdlRenderer::Headless(72, 128);
    auto root = std::make_unique<Node>("scene");
    root->SetSize({720, 1280});
    for (int p = 0; p < 20; ++p) {
        Node* panel = root->CreateChild("panel");
        panel->SetStretch(true, true);
        panel->SetSize({0, 0});
        panel->AddComponent<CanvasGroup>();
        for (int g = 0; g < 10; ++g) {
            Node* group = panel->CreateChild("group");
            group->SetPosition({0, static_cast<float>(g * 40)});
            group->SetRotation(static_cast<float>(g));
            for (int l = 0; l < 9; ++l) {
                Node* leaf = group->CreateChild("leaf");
                leaf->SetPosition({static_cast<float>(l * 40), 0});
                if (l % 3 == 0)
                    leaf->AddComponent<Text>();
                else
                    leaf->AddComponent<Image>();
            }
        }
    }
    renderer->Render(*root);
    const size_t before = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        renderer->Render(*root);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_RenderWalk2000Nodes)->Unit(benchmark::kMicrosecond);

void BM_InstantiateNestedTemplate(benchmark::State& state) {
    Resources::Instance().SetRoots({kFixtures});
    for (auto _ : state) benchmark::DoNotOptimize(Resources::Instance().Instantiate("UI/Panel"));
}
BENCHMARK(BM_InstantiateNestedTemplate)->Unit(benchmark::kMicrosecond);

void BM_LayoutWrappedRichText(benchmark::State& state) {
    TextParams p;
    p.text =
        "Merge two <color=#ffd24a>equal</color> buildings to raise the next level of your "
        "town, and tap the <link=plane>plane</link> for a gift rain.";
    p.fontSize = 26;
    p.box = {400, 200};
    // Into one layout, as a Text lays itself out again: its buffers are reused.
    TextLayout layout;
    LayoutText(p, 1.5f, layout);
    const size_t before = bench::AllocationCount();
    size_t layouts = 0;
    for (auto _ : state) {
        LayoutText(p, 1.5f, layout);
        benchmark::DoNotOptimize(layout.segments.data());
        ++layouts;
    }
    state.counters["allocs_per_layout"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(layouts);
}
BENCHMARK(BM_LayoutWrappedRichText)->Unit(benchmark::kMicrosecond);

}  // namespace
