// Cost of the trigger bodies' step on a board: 20 cells, each a building with a body four levels
// below the scene root, and one dragged building moving over them every frame, in microseconds
// per step. The binary replaces the global allocator with a counting one.
#include <benchmark/benchmark.h>

#include "support/AllocationCounter.h"

#include <memory>
#include <string>

#include "engine/core/Node.h"
#include "engine/physics/TriggerBody.h"

namespace {

using namespace engine;

struct Board {
    Node root{"scene root"};
    Node* dragged = nullptr;

    Board() {
        root.SetSize({720, 1280});
        Node* town = root.CreateChild("town");
        town->SetStretch(true, true);
        town->SetSize({0, 0});
        Node* board = town->CreateChild("board");
        board->SetSize({720, 900});
        board->SetScale(0.9f);
        for (int i = 0; i < 20; ++i) {
            Node* cell = board->CreateChild("BuildBaseRect");
            cell->SetPosition({-270.0f + 180.0f * static_cast<float>(i % 4),
                               360.0f - 170.0f * static_cast<float>(i / 4)});
            cell->SetSize({150, 150});
            Node* building = cell->CreateChild("build");
            building->SetSize({120, 120});
            building->AddComponent<TriggerBody>()->tag = "BUILD";
        }
        dragged = board->CreateChild("dragged");
        dragged->SetSize({120, 120});
        dragged->AddComponent<TriggerBody>()->tag = "BUILD";
    }
};

void BM_TriggerStepWhileDragging(benchmark::State& state) {
    Board board;
    for (int i = 0; i < 10; ++i) TriggerBody::StepAll(board.root);
    const size_t before = bench::AllocationCount();
    size_t steps = 0;
    for (auto _ : state) {
        // Sweeps across the board and back, entering and leaving cells.
        const float t = static_cast<float>(steps % 240) / 240.0f;
        board.dragged->SetPosition({-300.0f + 600.0f * t, 300.0f - 600.0f * t});
        TriggerBody::StepAll(board.root);
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(steps);
}
BENCHMARK(BM_TriggerStepWhileDragging)->Unit(benchmark::kMicrosecond);

}  // namespace
